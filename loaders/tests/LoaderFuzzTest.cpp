// Seeded random tests of every loader against damaged input: lines of the
// real samples are mutated (bytes flipped, inserted and cut, fields
// duplicated, dropped and swapped, escapes and quotes thrown in, fields made
// overlong) and read as an input with Ignore set reads them: each refused
// line is stepped over. Whatever the damage, nothing may crash or trip the
// sanitizers, and a good line written after the damaged ones must still be
// read as exactly the hit it gives on its own.
//
// Every run is the same unless told otherwise: VEXA_FUZZ_SEED picks another
// seed and VEXA_FUZZ_ITERATIONS the number of cases per loader (the default
// keeps the four tests to a few seconds under the sanitizers). A failure
// names the seed and the case, which replays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loaders/LineReader.h"
#include "loaders/LogDetect.h"
#include "loaders/LogFormats.h"
#include "loaders/LogLoaders.h"
#include "loaders/NcsaParser.h"
#include "loaders/SquidParser.h"
#include "loaders/W3cParser.h"
#include "loaders/tests/LoaderTestSupport.h"
#include "monitor/Hits.h"
#include "monitor/Inputs.h"
#include "testing/TestEnvironment.h"

using namespace loadertest;

namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return end && *end == '\0' ? uint64_t(value) : fallback;
}

uint64_t Seed() {
  return EnvNumber("VEXA_FUZZ_SEED", 20261209);
}
uint64_t Iterations(uint64_t fallback) {
  return EnvNumber("VEXA_FUZZ_ITERATIONS", fallback);
}

// splitmix64: the same numbers on every platform and library.
class TRandom {
 public:
  explicit TRandom(uint64_t seed) : m_state(seed) {}
  uint64_t Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1 (n > 0).
  size_t Below(size_t n) { return size_t(Next() % n); }
  bool OneIn(size_t n) { return Below(n) == 0; }

 private:
  uint64_t m_state;
};

// The generator of one case: the seed, the loader and the case number.
TRandom CaseRandom(uint64_t salt, uint64_t index) {
  TRandom mix(Seed() ^ (salt * 0x100000001B3ULL));
  for (uint64_t i = 0; i < 2; ++i) mix.Next();
  return TRandom(mix.Next() ^ (index * 0xD6E8FEB86659FD93ULL));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Where each space-separated field of `line` starts and ends.
std::vector<std::pair<size_t, size_t>> Fields(const std::string& line) {
  std::vector<std::pair<size_t, size_t>> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.emplace_back(start, i);
  }
  return fields;
}

// Bytes that mean something to one of the formats.
constexpr char kSpecial[] = {' ',  '\t', '"',    '\\',   '[',    ']',   '#', '/',
                             ':',  '.',  '-',    '?',    '%',    '+',   '=', '\r',
                             '\0', '\n', '\x7F', '\xFF', '\xEF', '\x80'};
const char* const kEscapes[] = {
    "\\", "\\x", "\\x2",     "\\x22", "\\\"", "\"\"",         "\"", "%",  "%4", "%00", "\\\\",
    "[",  "]",   "#Fields:", "://",   "?",    "\xEF\xBB\xBF", "-",  "\t", "  ", "\r"};
const char* const kNumbers[] = {
    "",   "-",  "0",  "99999999999999999999", "18446744073709551616", "4294967296", "65536",
    "-1", "1.", ".5", "9999-99-99",           "23:59:60.9999999999",  "1e9"};

// One to four damages to `line`.
std::string Mutate(std::string line, TRandom& random) {
  const size_t rounds = 1 + random.Below(4);
  for (size_t round = 0; round < rounds; ++round) {
    const auto fields = Fields(line);
    const size_t at = line.empty() ? 0 : random.Below(line.size() + 1);
    switch (random.Below(10)) {
      case 0:  // a bit flipped
        if (!line.empty()) line[random.Below(line.size())] ^= char(1 << random.Below(8));
        break;
      case 1:  // a byte inserted
        line.insert(
            at, 1,
            random.OneIn(2) ? kSpecial[random.Below(sizeof kSpecial)] : char(random.Below(256)));
        break;
      case 2:  // a run cut out
        if (!line.empty()) {
          const size_t from = random.Below(line.size());
          line.erase(from, 1 + random.Below(line.size() - from));
        }
        break;
      case 3:  // a field written twice
        if (!fields.empty()) {
          const auto [start, end] = fields[random.Below(fields.size())];
          line.insert(end, " " + line.substr(start, end - start));
        }
        break;
      case 4:  // an escape or quote thrown in
        line.insert(at, kEscapes[random.Below(std::size(kEscapes))]);
        break;
      case 5: {  // a field made overlong: past a hit's text, the URL buffer or a line buffer
        if (fields.empty()) break;
        const auto [start, end] = fields[random.Below(fields.size())];
        static constexpr size_t kLengths[] = {256, 300, 4000, 8200};
        size_t length = kLengths[random.Below(std::size(kLengths))];
        if (random.OneIn(16)) length = TLineReader::kDefaultCapacity + 100;
        const char fill = random.OneIn(3) ? kSpecial[random.Below(sizeof kSpecial)] : 'a';
        std::string text = line.substr(start, end - start);
        text.resize(length, fill);
        line.replace(start, end - start, text);
        break;
      }
      case 6:  // a field dropped
        if (!fields.empty()) {
          const auto [start, end] = fields[random.Below(fields.size())];
          line.erase(start, end - start);
        }
        break;
      case 7:  // two fields swapped
        if (fields.size() >= 2) {
          size_t a = random.Below(fields.size()), b = random.Below(fields.size());
          if (a > b) std::swap(a, b);
          if (a == b) break;
          const auto [aStart, aEnd] = fields[a];
          const auto [bStart, bEnd] = fields[b];
          const std::string first = line.substr(aStart, aEnd - aStart);
          const std::string second = line.substr(bStart, bEnd - bStart);
          line.replace(bStart, bEnd - bStart, first);
          line.replace(aStart, aEnd - aStart, second);
        }
        break;
      case 8:  // a field replaced by an awkward number
        if (!fields.empty()) {
          const auto [start, end] = fields[random.Below(fields.size())];
          line.replace(start, end - start, kNumbers[random.Below(std::size(kNumbers))]);
        }
        break;
      case 9:  // cut short
        line.resize(random.Below(line.size() + 1));
        break;
    }
  }
  return line;
}

// What a hit says, field by field, so that two can be compared and a
// difference read.
std::string Describe(const THit& hit) {
  const THitData& d = hit.Data();
  std::ostringstream out;
  out.precision(17);
  out << "source=" << hit.Source() << " dest=" << hit.Destination() << " res=" << hit.Resource()
      << " query=" << hit.Query() << " x1=" << hit.ExtraText1() << " x2=" << hit.ExtraText2()
      << " x3=" << hit.ExtraText3() << " profile=" << hit.Profile()
      << " protocol=" << int(hit.Protocol()) << " status=" << int(hit.Status())
      << " at=" << hit.Initiated() << " pos=" << hit.Position() << " saddr=" << d.SourceAddress
      << " daddr=" << d.DestinationAddress << " sport=" << d.SourcePort
      << " dport=" << d.DestinationPort << " in=" << d.SourceSize << " out=" << d.DestinationSize
      << " taken=" << d.TimeTaken << " ref=" << d.Reference;
  return out.str();
}

// The text shown for a failing case: printable, and not too long.
std::string Shown(const std::string& text) {
  std::string shown;
  for (const char c : text.substr(0, 4000)) {
    if (c == '\n') {
      shown += "\\n\n";
    } else if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[uint8_t(c) >> 4];
      shown += kHex[uint8_t(c) & 15];
    } else {
      shown += c;
    }
  }
  if (text.size() > 4000) shown += "... (" + std::to_string(text.size()) + " bytes)";
  return shown;
}

// Reads `text` as an input with Ignore set: each line in turn, refused ones
// stepped over, with the loaders' own line buffer. Returns the last hit.
TAdvRef<TVexaHit> ReadIgnoringErrors(TLogParser& parser, const std::string& text, size_t& hits) {
  TTextSource source(text);
  TLineReader reader;
  TLogLine line;
  TAdvRef<TVexaHit> last;
  auto scratch = AdvNew<TVexaHit>();
  int64_t index = 0;
  hits = 0;
  for (;;) {
    const TLineResult result = reader.Next(source, index, int64_t(text.size()), line);
    if (result == TLineResult::NeedMore) break;
    if (result == TLineResult::Line &&
        parser.Parse(line.Text, line.First, *scratch) == TParseResult::Hit) {
      last = AdvNew<TVexaHit>();
      last->Assign(*scratch);
      ++hits;
    }
    EXPECT_GT(line.Next, index);
    if (line.Next <= index) break;
    index = line.Next;
  }
  return last;
}

// A sample cut into what may be damaged and the good lines that may end a
// case: for W3C logs each data line goes with the #Fields: line above it,
// which is written again before it, since a damaged #Fields: line may have
// renamed the columns.
struct TSample {
  std::vector<std::string> Lines;
  std::vector<std::string> Tails;  // each one or more complete lines
};

TSample LoadSample(const std::string& name) {
  TSample sample;
  sample.Lines = Lines(ReadData(name));
  std::string fields;
  for (const std::string& line : sample.Lines) {
    if (line.empty()) continue;
    if (line.rfind("#Fields:", 0) == 0 || line.rfind("\xEF\xBB\xBF#Fields:", 0) == 0) {
      fields = line.substr(line.find('#'));
    } else if (line.find('#') != 0 && line.rfind("\xEF\xBB\xBF", 0) != 0) {
      sample.Tails.push_back(fields.empty() ? line + "\n" : fields + "\n" + line + "\n");
    }
  }
  return sample;
}

// The damaged part of a case: some of the sample's lines, each damaged or
// not, in the sample's order or picked at random.
std::string DamagedLines(const TSample& sample, TRandom& random) {
  std::string text;
  const size_t count = 1 + random.Below(6);
  size_t next = random.Below(sample.Lines.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string& line = sample.Lines[next];
    text += random.OneIn(4) ? line : Mutate(line, random);
    text += '\n';
    next = random.OneIn(2) ? (next + 1) % sample.Lines.size() : random.Below(sample.Lines.size());
  }
  return text;
}

// The hit `tail`'s last line gives on its own at `position`.
std::string ExpectedHit(TLogParser& fresh, const std::string& tail, int64_t position) {
  size_t hits = 0;
  TAdvRef<TVexaHit> hit = ReadIgnoringErrors(fresh, tail, hits);
  if (!hit) return "no hit";
  const std::string lastLine = tail.substr(tail.rfind('\n', tail.size() - 2) + 1);
  hit->SetPosition(position + int64_t(tail.size() - lastLine.size()));
  return Describe(*hit);
}

template <typename TParser>
void FuzzParser(uint64_t salt, const std::vector<std::string>& samples, uint64_t defaultCases) {
  std::vector<TSample> loaded;
  for (const std::string& name : samples) loaded.push_back(LoadSample(name));
  const uint64_t cases = Iterations(defaultCases);
  for (uint64_t index = 0; index < cases; ++index) {
    TRandom random = CaseRandom(salt, index);
    const TSample& sample = loaded[random.Below(loaded.size())];
    std::string text = DamagedLines(sample, random);
    const std::string& tail = sample.Tails[random.Below(sample.Tails.size())];
    const int64_t tailAt = int64_t(text.size());
    text += tail;

    TParser parser;
    size_t hits = 0;
    const TAdvRef<TVexaHit> last = ReadIgnoringErrors(parser, text, hits);
    TParser fresh;
    const std::string expected = ExpectedHit(fresh, tail, tailAt);
    const std::string got = last ? Describe(*last) : "no hit";
    if (got != expected) {
      ADD_FAILURE() << "seed " << Seed() << ", case " << index << ": the good line after damaged "
                    << "ones was not read as its hit\n  expected " << expected << "\n  got      "
                    << got << "\n"
                    << Shown(text);
      return;
    }
  }
}

TEST(LoaderFuzz, SquidParserReadsAGoodLineAfterDamagedOnes) {
  FuzzParser<TSquidParser>(1, {"squid-5.7-native.log"}, 4000);
}

TEST(LoaderFuzz, NcsaParserReadsAGoodLineAfterDamagedOnes) {
  FuzzParser<TNcsaParser>(2, {"nginx-1.22-combined.log"}, 4000);
}

TEST(LoaderFuzz, W3cParserReadsAGoodLineAfterDamagedOnes) {
  FuzzParser<TW3cParser>(3, {"w3c-webserver.log", "w3c-proxy.log"}, 4000);
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The auto-detecting loader on whole files, through the host's calls: its
// detection sees damaged first lines too, and a refused line is stepped
// over as the input does with Ignore set (past the LF after Index).
TEST(LoaderFuzz, VarnexLoaderReadsAGoodLineAfterDamagedOnes) {
  struct TKind {
    const char* Sample;
    TDetectedFormat Kind;
  };
  const TKind kinds[] = {{"squid-5.7-native.log", TDetectedFormat::Squid},
                         {"nginx-1.22-combined.log", TDetectedFormat::Ncsa},
                         {"w3c-webserver.log", TDetectedFormat::W3c},
                         {"w3c-proxy.log", TDetectedFormat::W3c}};
  std::vector<TSample> samples;
  for (const TKind& kind : kinds) samples.push_back(LoadSample(kind.Sample));
  const std::string path = vexatest::MakeTempFolder("fuzz") + "/access.log";
  const uint64_t cases = Iterations(600);
  for (uint64_t index = 0; index < cases; ++index) {
    TRandom random = CaseRandom(4, index);
    const size_t which = random.Below(std::size(kinds));
    const TSample& sample = samples[which];
    // The first line is damaged in one case of four; otherwise it is the
    // sample's, which tells the format.
    std::string text;
    const bool damagedStart = random.OneIn(4);
    text = damagedStart ? Mutate(sample.Lines[0], random) + "\n" : sample.Lines[0] + "\n";
    text += DamagedLines(sample, random);
    const std::string& tail = sample.Tails[random.Below(sample.Tails.size())];
    const int64_t tailAt = int64_t(text.size());
    text += tail;
    const TDetectedFormat detected = DetectLogFormat(text.substr(0, 4096));
    WriteFile(path, text);

    auto loader = AdvNew<TVarnexLoader>();
    auto file = AdvNew<TFile>(path);
    TAdvRef<TVexaHit> last;
    file->OpenInput();
    if (TFormat* format = loader->FormatFor(*file)) {
      format->Begin();
      for (int guard = 0; format->HasMore() && guard < 10000; ++guard) {
        const int64_t before = file->Index();
        try {
          if (format->Read(*file->ScratchHit())) {
            last = AdvNew<TVexaHit>();
            last->Assign(*file->ScratchHit());
          }
        } catch (const EAdvanced& error) {
          ASSERT_TRUE(error.IsClassByName("EFormat"))
              << error.ClassName() << ": " << error.Message();
          ASSERT_EQ(file->Index(), before) << "a refused line must leave Index at its start";
          const size_t lf = text.find('\n', size_t(before));
          ASSERT_NE(lf, std::string::npos);
          file->SetIndex(int64_t(lf) + 1);
          continue;
        }
        ASSERT_GE(file->Index(), before);
        if (file->Index() == before) break;
      }
      format->End();
    }
    file->CloseInput();

    if (detected != kinds[which].Kind) continue;  // a damaged start may name another format
    auto fresh = NewLogParser(kinds[which].Kind);
    const std::string expected = ExpectedHit(*fresh, tail, tailAt);
    const std::string got = last ? Describe(*last) : "no hit";
    if (got != expected) {
      ADD_FAILURE() << "seed " << Seed() << ", case " << index << ": the good line after damaged "
                    << "ones was not read as its hit\n  expected " << expected << "\n  got      "
                    << got << "\n"
                    << Shown(text);
      return;
    }
    EXPECT_EQ(file->Index(), file->Count()) << "seed " << Seed() << ", case " << index;
  }
}

}  // namespace
