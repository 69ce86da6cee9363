/*
 * Tests of the log loaders, run the way the input runs them. Each test writes a log into a
 * temporary folder, opens it as a TFile and makes passes through RunPass. A TFile keeps its Index
 * between passes, so a later pass reads only lines that were appended or left unfinished. A new
 * loader on the same TFile stands for a program restart that resumes at the stored position. The
 * tests check hit counts, error text, read position, dates, the timezone shift and which inputs
 * the Varnex loader accepts.
 */
#include "loaders/LogLoaders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "loaders/tests/LoaderTestSupport.h"
#include "monitor/Hits.h"
#include "monitor/Inputs.h"
#include "testing/TestEnvironment.h"

using namespace loadertest;

namespace {

// With append set, the new text is added after what is already there, so a later pass finds it
// past the stored Index.
void WriteFile(const std::string& path, const std::string& text, bool append = false) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << text;
}

struct TPass {
  std::vector<TAdvRef<TVexaHit>> Hits;
  std::string Error;  // class and message of a raised error
  bool Read = false;  // the loader supplied a format
};

// One visit of a file as the input does it: open, FormatFor, Begin,
// HasMore/Read until done, End, close.
TPass RunPass(TLoader& loader, TFile& file) {
  TPass pass;
  file.OpenInput();
  // A null format means the loader did not take the file: Read stays false and Index is left
  // alone.
  if (TFormat* format = loader.FormatFor(file)) {
    pass.Read = true;
    format->Begin();
    try {
      while (format->HasMore()) {
        const int64_t before = file.Index();
        const bool filled = format->Read(*file.ScratchHit());
        // An unfinished last line makes Read return without moving Index. HasMore alone would not
        // end the loop then, so the pass stops here and leaves that line for the next pass.
        if (file.Index() <= before) break;
        if (filled) {
          // The scratch hit is filled again by the next Read, so each filled hit is copied before
          // the loop goes on.
          auto copy = AdvNew<TVexaHit>();
          copy->Assign(*file.ScratchHit());
          pass.Hits.push_back(copy);
        }
      }
    } catch (const EAdvanced& error) {
      // A raised error ends the pass with the hits read so far. End still runs after it.
      pass.Error = error.ClassName() + ": " + error.BareMessage();
    }
    format->End();
  }
  file.CloseInput();
  return pass;
}

class LogLoaders : public ::testing::Test {
 protected:
  std::string m_folder = vexatest::MakeTempFolder("loaders");
};

TEST_F(LogLoaders, VarnexTellsEachSampleApartAndReadsItWhole) {
  struct TCase {
    const char* Sample;
    size_t Hits;
  };
  // The number of data lines each sample gives. Directive lines give no hit, so for the W3C
  // samples the count is smaller than the line count.
  const TCase cases[] = {{"squid-5.7-native.log", 33},
                         {"nginx-1.22-combined.log", 17},
                         {"w3c-webserver.log", 6},
                         {"w3c-proxy.log", 5}};
  auto loader = AdvNew<TVarnexLoader>();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Sample);
    const std::string path = m_folder + "/" + c.Sample;
    WriteFile(path, ReadData(c.Sample));
    auto file = AdvNew<TFile>(path);
    const TPass pass = RunPass(*loader, *file);
    EXPECT_EQ(pass.Error, "");
    EXPECT_EQ(pass.Hits.size(), c.Hits);
    EXPECT_EQ(file->Index(), file->Count());
    EXPECT_EQ(file->Hits(), c.Hits);
    EXPECT_GT(file->UsedSize(), 0);
  }
}

TEST_F(LogLoaders, LeavesAnUnfinishedLineForTheNextPass) {
  const std::string path = m_folder + "/access.log";
  const std::string line =
      "1796855800.100 3 10.0.0.7 TCP_MISS/200 10 GET http://x.test/ ann HIER_DIRECT/1.2.3.4 -\n";
  // The third line is cut after 30 bytes and has no LF, so the first pass reads two hits and stops
  // at 2 × line.size().
  WriteFile(path, line + line + line.substr(0, 30));
  auto loader = AdvNew<TSquidLoader>();
  auto file = AdvNew<TFile>(path);
  TPass pass = RunPass(*loader, *file);
  EXPECT_EQ(pass.Error, "");
  EXPECT_EQ(pass.Hits.size(), 2u);
  EXPECT_EQ(file->Index(), int64_t(2 * line.size()));

  WriteFile(path, line.substr(30), true);
  pass = RunPass(*loader, *file);
  ASSERT_EQ(pass.Hits.size(), 1u);
  // Once the rest of the line is appended, the pass reads it whole, dated from where it starts
  // rather than from the appended part.
  EXPECT_EQ(pass.Hits[0]->Position(), int64_t(2 * line.size()));
  EXPECT_EQ(file->Index(), int64_t(3 * line.size()));
}

TEST_F(LogLoaders, AMalformedLineRaisesAFormatErrorAtItsStart) {
  const std::string path = m_folder + "/access.log";
  const std::string line =
      "1796855800.100 3 10.0.0.7 TCP_MISS/200 10 GET http://x.test/ ann HIER_DIRECT/1.2.3.4 -\n";
  WriteFile(path, line + "not a log line\n" + line);
  auto loader = AdvNew<TSquidLoader>();
  auto file = AdvNew<TFile>(path);
  const TPass pass = RunPass(*loader, *file);
  EXPECT_EQ(pass.Hits.size(), 1u);
  EXPECT_EQ(pass.Error, "EFormat: Too few fields in the access log line");
  // Index stays at the start of the bad line, one line in, so the error points at that line and it
  // can be stepped over.
  EXPECT_EQ(file->Index(), int64_t(line.size()));
}

TEST_F(LogLoaders, AResumedW3cLogStillKnowsItsFields) {
  const std::string path = m_folder + "/ex261209.log";
  const std::string text = ReadData("w3c-webserver.log");
  WriteFile(path, text);
  auto file = AdvNew<TFile>(path);
  {
    auto loader = AdvNew<TW3cLoader>();
    // This pass reads past the "#Fields:" line. The loader made below starts after it, yet must
    // still know the columns, so that 777 lands in SourceSize.
    ASSERT_EQ(RunPass(*loader, *file).Hits.size(), 6u);
  }
  // The program restarts: a new loader, the stored read position.
  WriteFile(path,
            "2026-12-09 09:00:05 10.0.0.5 GET /late.html - 443 - 192.168.1.9 Mozilla/5.0 200 0 0 "
            "777 300 4\n",
            true);
  auto loader = AdvNew<TW3cLoader>();
  const TPass pass = RunPass(*loader, *file);
  EXPECT_EQ(pass.Error, "");
  ASSERT_EQ(pass.Hits.size(), 1u);
  EXPECT_EQ(pass.Hits[0]->Resource(), "/late.html");
  EXPECT_EQ(pass.Hits[0]->Data().SourceSize, 777u);
}

TEST_F(LogLoaders, AResumedLogDatedByDirectiveKeepsTheDaysItMovedOn) {
  // Two midnights pass after the #Date: a parser that resumes with only
  // the directives would date the new line a day early.
  const std::string path = m_folder + "/ftp.log";
  // The date moves on only when the clock goes back. 23:00 is on the 9th; 01:00 moves to the 10th;
  // 12:00 and 23:30 stay there; 00:30 moves to the 11th.
  WriteFile(path,
            "#Software: file transfer service\n"
            "#Version: 1.0\n"
            "#Date: 2026-12-09 22:00:00\n"
            "#Fields: time c-ip cs-method cs-uri-stem sc-status\n"
            "23:00:00 10.0.0.1 [1]USER anonymous 331\n"
            "01:00:00 10.0.0.1 [1]RETR /a.zip 226\n"
            "12:00:00 10.0.0.1 [1]RETR /b.zip 226\n"
            "23:30:00 10.0.0.1 [1]RETR /c.zip 226\n"
            "00:30:00 10.0.0.1 [1]RETR /d.zip 226\n");
  auto file = AdvNew<TFile>(path);
  {
    auto loader = AdvNew<TVarnexLoader>();
    const TPass pass = RunPass(*loader, *file);
    EXPECT_EQ(pass.Error, "");
    ASSERT_EQ(pass.Hits.size(), 5u);
    EXPECT_DOUBLE_EQ(pass.Hits[4]->Initiated(), EncodeDateTime(2026, 12, 11, 0, 30, 0));
  }
  WriteFile(path, "01:00:00 10.0.0.1 [1]RETR /e.zip 226\n", true);
  auto loader = AdvNew<TVarnexLoader>();
  const TPass pass = RunPass(*loader, *file);
  EXPECT_EQ(pass.Error, "");
  ASSERT_EQ(pass.Hits.size(), 1u);
  EXPECT_EQ(pass.Hits[0]->Resource(), "/e.zip");
  // 01:00 comes after 00:30 with no step back, so the day stays the 11th. That holds only if the
  // resumed parser has seen the earlier times.
  EXPECT_DOUBLE_EQ(pass.Hits[0]->Initiated(), EncodeDateTime(2026, 12, 11, 1, 0, 0));
}

TEST_F(LogLoaders, TheTimezoneShiftsEveryTime) {
  const std::string path = m_folder + "/access.log";
  WriteFile(path,
            "1796855800.000 3 10.0.0.7 TCP_MISS/200 10 GET http://x.test/ - HIER_DIRECT/1.2.3.4 "
            "-\n");
  auto loader = AdvNew<TVarnexLoader>();
  loader->SetTimezone("+10:00");
  auto file = AdvNew<TFile>(path);
  const TPass pass = RunPass(*loader, *file);
  ASSERT_EQ(pass.Hits.size(), 1u);
  // +10:00 adds 10/24 of a day to the local time of the Squid timestamp.
  EXPECT_NEAR(pass.Hits[0]->Initiated(), LocalOf(1796855800) + 10.0 / 24, 1e-9);
}

TEST_F(LogLoaders, VarnexLeavesFilesItCannotTellUnread) {
  auto loader = AdvNew<TVarnexLoader>();
  // An empty file, a line with no LF, and text in no known format: none of these gets a format.
  for (const char* text : {"", "1796855800.000 3 10.0.0.7 TCP_MI", "hello world\n"}) {
    SCOPED_TRACE(text);
    const std::string path = m_folder + "/unknown.log";
    WriteFile(path, text);
    auto file = AdvNew<TFile>(path);
    EXPECT_FALSE(RunPass(*loader, *file).Read);
    EXPECT_EQ(file->Index(), 0);
  }
  auto folder = AdvNew<TFolder>(m_folder);
  EXPECT_EQ(loader->FormatFor(*folder), nullptr);
  EXPECT_TRUE(loader->Supports(&TFile::ClassInfo));
  EXPECT_FALSE(loader->Supports(&TFolder::ClassInfo));
}

TEST(LogLoaderClasses, ListsTheFourLoadersByName) {
  TAdvRef<TLoaderClasses> classes(NewLogLoaderClasses());
  ASSERT_EQ(classes->Count(), 4);
  for (const char* name : {"Varnex", "Squid", "NCSA", "W3C"}) {
    EXPECT_GE(classes->IndexOfName(name), 0) << name;
  }
  // Lookup by name ignores case.
  EXPECT_EQ(classes->GetByName("varnex"), &TVarnexLoader::ClassInfo);
}

}  // namespace
