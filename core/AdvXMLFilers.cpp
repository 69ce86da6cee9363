/*
 * Turns the Define protocol into indented XML and back. The writer builds each element as one line
 * in a reused buffer, indented by its nesting level, and writes it with CRLF. The reader has the
 * parser consume the element that the next Define call expects, so reading must repeat the
 * writer's sequence of calls. The parser keeps a block of stream bytes and one held tag name,
 * which Peek and DefineObject inspect before deciding what to consume. Field names starting with
 * "Item[" add an <item> wrapper on both sides, and the free helpers escape text and format and
 * parse reals.
 */
#include "core/AdvXMLFilers.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/AdvAscii.h"
#include "core/AdvPersistents.h"
#include "core/AdvStreams.h"

ADV_CLASS_IMPL(TAdvXMLWriter, TAdvWriter)
ADV_CLASS_IMPL(TAdvXMLParser, TAdvObject)
ADV_CLASS_IMPL(TAdvXMLReader, TAdvReader)

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// True when the name begins with "Item["; the writer matches case-sensitively, the reader ignoring
// ASCII case.
bool StartsWithItem(std::string_view name, bool ignoreCase) {
  constexpr std::string_view kItem = "Item[";
  if (name.size() < kItem.size()) return false;
  return ignoreCase ? SameTextAscii(name.substr(0, kItem.size()), kItem)
                    : name.substr(0, kItem.size()) == kItem;
}

bool IsXmlSpace(int c) { return c == 8 || c == 9 || c == 10 || c == 13 || c == 32; }

std::string ReplaceEvery(std::string_view text, std::string_view find, std::string_view with) {
  // An empty pattern is returned unchanged: find would match it at `from` every time, and the
  // loop, advancing by zero, would never end.
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // Copies each run before a match, then the replacement, and resumes after the match; the tail
  // after the last match is appended below.
  for (size_t at; (at = text.find(find, from)) != std::string_view::npos; from = at + find.size()) {
    out.append(text.substr(from, at - from));
    out.append(with);
  }
  out.append(text.substr(from));
  return out;
}

// Bytes asked of the stream per Fill when it can report how many remain.
constexpr size_t kParserBlock = 65536;

}  // namespace

// Same mapping as TAdvXMLWriter::AppendEscaped, which writes into the line buffer instead of a new
// string.
std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string XmlUnescape(std::string_view text) {
  // Text with no "&" is copied without the three passes. "&amp;" is decoded last so an escaped
  // entity stays literal: "&amp;lt;" holds no "&lt;" for the first pass and only becomes "&lt;" in
  // the last.
  if (text.find('&') == std::string_view::npos) return std::string(text);
  return ReplaceEvery(ReplaceEvery(ReplaceEvery(text, "&lt;", "<"), "&gt;", ">"),
                      "&amp;", "&");
}

std::string XmlRealText(double value) {
  char buffer[64];
  // Up to 15 significant digits in general form; to_chars writes exponents in lower case with a
  // sign and at least two digits, as "1e-05".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  // "1e-05" -> "1E-5", "1e+20" -> "1E20"
  const size_t e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    std::string sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      if (exponent[0] == '-') sign = "-";
      exponent.erase(0, 1);
    }
    // Leading zeros go but one digit always stays: "05" becomes "5", and for "00" find gives npos,
    // capped at size-1 = 1, leaving "0".
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    text = mantissa + "E" + sign + exponent;
  }
  return text;
}

bool XmlParseReal(std::string_view text, double& value) {
  // A comma is taken as the decimal point, so "1,5" reads as 1.5.
  std::string normal(text);
  std::replace(normal.begin(), normal.end(), ',', '.');
  if (normal.empty()) return false;
  const char* first = normal.data();
  const char* last = first + normal.size();
  // from_chars accepts a leading "-" but not "+", so a "+" is stepped over first.
  if (*first == '+') ++first;
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  // Trailing text fails too: "1.5x" stops before the "x" and is rejected.
  return result.ec == std::errc() && result.ptr == last;
}

// ---------------------------------------------------------------------------
// Writer

// Every line is built in one buffer that keeps its room between lines: a
// triggers file holds hundreds of thousands of values, and a string made
// for each piece of each line cost more than the rest of the save.

void TAdvXMLWriter::BeginLine() { m_line.assign(size_t(std::max(m_level, 0)) * 2, ' '); }

// The whole line, indentation included, goes to the stream in a single write.
void TAdvXMLWriter::EndLine() {
  m_line += "\r\n";
  WriteBytes(m_line.data(), uint32_t(m_line.size()));
}

// Copies each unchanged run between special characters with one append and adds only the entities
// separately: "a<b" becomes "a", "&lt;", "b".
void TAdvXMLWriter::AppendEscaped(std::string_view text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      default: continue;
    }
    m_line.append(text.substr(from, i - from));
    m_line += entity;
    from = i + 1;
  }
  m_line.append(text.substr(from));
}

// The field name, escaped, and the name cleared (its room is kept).
void TAdvXMLWriter::AppendFieldName() {
  AppendEscaped(m_fieldName);
  m_fieldName.clear();
}

void TAdvXMLWriter::WriteLine(std::string_view element) {
  BeginLine();
  m_line.append(element);
  EndLine();
}

// Writes <element name="field">text</element>; the text goes in unescaped, and every caller here
// passes only digits, hex digits, a real or True/False.
void TAdvXMLWriter::WriteScalar(std::string_view element, std::string_view text) {
  BeginLine();
  m_line += '<';
  m_line.append(element);
  m_line += " name=\"";
  AppendFieldName();
  m_line += "\">";
  m_line.append(text);
  m_line += "</";
  m_line.append(element);
  m_line += '>';
  EndLine();
}

template <class T>
void TAdvXMLWriter::WriteNumber(std::string_view element, T value) {
  // 24 characters hold any 64-bit integer in decimal, sign included (20 at most).
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  WriteScalar(element, std::string_view(digits, size_t(result.ptr - digits)));
}

// The text is escaped inside the CDATA section as well; ReadTextContent unwraps the section and
// then decodes the entities.
void TAdvXMLWriter::WriteText(std::string_view text) {
  BeginLine();
  m_line += "<string name=\"";
  AppendFieldName();
  m_line += "\"><![CDATA[";
  AppendEscaped(text);
  m_line += "]]></string>";
  EndLine();
}

// Raw bytes pass straight to the stream, outside any element.
void TAdvXMLWriter::Define(void* buffer, uint32_t count) { WriteBytes(buffer, count); }

// Each Begin adds one level; an "Item[...]" field also writes an <item> line at that level and
// nests its contents one deeper. Starting at level 1, the <item> line is indented 4 spaces (level
// 2) and its fields 6 (level 3).
void TAdvXMLWriter::DefineBegin() {
  ++m_level;
  if (StartsWithItem(m_fieldName, false)) {
    BeginLine();
    m_line += "<item name=\"";
    AppendFieldName();
    m_line += "\">";
    EndLine();
    ++m_level;
  }
}

// Undoes DefineBegin in reverse: the first decrement brings the level back to the <item> line's so
// </item> lines up with it, the second back to the caller's. DefineBegin's tag cleared the field
// name, so </item> is written only when the name set before this call again starts with "Item[".
void TAdvXMLWriter::DefineEnd() {
  --m_level;
  const bool item = StartsWithItem(m_fieldName, false);
  m_fieldName.clear();
  if (item) {
    WriteLine("</item>");
    --m_level;
  }
}

void TAdvXMLWriter::DefineInteger(int32_t& value) { WriteNumber("integer", value); }
void TAdvXMLWriter::DefineInteger64(int64_t& value) { WriteNumber("integer64", value); }
void TAdvXMLWriter::DefineCardinal(uint32_t& value) { WriteNumber("integer", value); }
// Written as the unsigned bit pattern: -1 becomes 65535, which the reader accepts (its range
// reaches UINT16_MAX) and casts back through uint16_t to -1.
void TAdvXMLWriter::DefineInteger16(int16_t& value) {
  WriteNumber("integer16", unsigned(uint16_t(value)));
}
// Likewise -1 is written as 255 and read back through uint8_t.
void TAdvXMLWriter::DefineInteger8(int8_t& value) {
  WriteNumber("integer8", unsigned(uint8_t(value)));
}
void TAdvXMLWriter::DefineEnumerated(uint8_t& value) { WriteNumber("enumerated", unsigned(value)); }
// Plain numbers are written straight from the stack buffer; only exponent forms take the
// allocating rewrite, 1e-05 becoming 1E-5.
void TAdvXMLWriter::DefineReal(double& value) {
  char digits[64];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15);
  const std::string_view text(digits, size_t(result.ptr - digits));
  // Exponents take the file's own spelling.
  if (text.find('e') == std::string_view::npos)
    WriteScalar("real", text);
  else
    WriteScalar("real", XmlRealText(value));
}
// The reader takes any ASCII case of "True" as true and every other text as false.
void TAdvXMLWriter::DefineBoolean(bool& value) { WriteScalar("boolean", value ? "True" : "False"); }
void TAdvXMLWriter::DefineCharacter(char& value) { WriteText(std::string_view(&value, 1)); }
// Only the first 255 bytes are written; the reader truncates to the same length.
void TAdvXMLWriter::DefineShortString(std::string& value) {
  WriteText(std::string_view(value).substr(0, 255));
}
void TAdvXMLWriter::DefineString(std::string& value) { WriteText(value); }

// Two upper-case hex digits per byte, high nibble first: 0x3A becomes "3A".
void TAdvXMLWriter::DefineBinary(void* buffer, uint32_t size) {
  std::string hex;
  hex.reserve(size_t(size) * 2);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  for (uint32_t i = 0; i < size; ++i) {
    hex += kHexDigits[bytes[i] >> 4];
    hex += kHexDigits[bytes[i] & 15];
  }
  WriteScalar("binary", hex);
}

// Same encoding as DefineBinary under the element name "set".
void TAdvXMLWriter::DefineSet(void* buffer, uint32_t size) {
  std::string hex;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  for (uint32_t i = 0; i < size; ++i) {
    hex += kHexDigits[bytes[i] >> 4];
    hex += kHexDigits[bytes[i] & 15];
  }
  WriteScalar("set", hex);
}

// A null reference becomes an empty <nil> element, which the reader turns back into null.
void TAdvXMLWriter::DefineObject(TAdvObject*& reference, TAdvClass expected) {
  if (!reference) {
    BeginLine();
    m_line += "<nil name=\"";
    AppendFieldName();
    m_line += "\"></nil>";
    EndLine();
    return;
  }
  auto* persistent = AdvCast<TAdvPersistent>(reference);
  // The field name is cleared before the error so it does not label the next line this writer
  // writes.
  if (!persistent) {
    m_fieldName.clear();
    Error("DefineObject", "Object " + reference->ClassName() + " is not persistent");
  }
  BeginLine();
  m_line += "<object name=\"";
  AppendFieldName();
  m_line += "\" classname=\"";
  AppendEscaped(reference->ClassType()->Name);
  m_line += "\">";
  EndLine();
  // The object's own Save writes its fields between the open and close lines.
  persistent->Save(*this);
  WriteLine("</object>");
}

// ---------------------------------------------------------------------------
// Parser

void TAdvXMLParser::SetStream(TAdvStream* stream) {
  // Everything buffered or held belongs to the previous stream, so all of it is dropped.
  m_stream = stream;
  m_buffer.clear();
  m_index = 0;
  m_ended = false;
  m_held = false;
  m_heldName.clear();
}

void TAdvXMLParser::Fill() {
  m_buffer.clear();
  m_index = 0;
  // Zero remaining bytes marks the end; a missing stream counts as empty.
  const int64_t readable = m_stream ? m_stream->Readable() : 0;
  if (readable == 0) {
    m_ended = true;
    return;
  }
  // A stream that cannot tell its size is read a byte at a time, so nothing
  // past the document is taken from it.
  const size_t n = readable < 0 ? 1 : size_t(std::min<int64_t>(readable, kParserBlock));
  m_buffer.resize(n);
  m_stream->Read(m_buffer.data(), uint32_t(n));
}

// Refills once the buffer is used up; -1 once the stream has ended or a refill brought nothing.
int TAdvXMLParser::PeekByte() {
  if (m_index >= m_buffer.size()) {
    if (m_ended) return -1;
    Fill();
    if (m_index >= m_buffer.size()) return -1;
  }
  return static_cast<unsigned char>(m_buffer[m_index]);
}

int TAdvXMLParser::NextByte() {
  const int c = PeekByte();
  if (c < 0) Error("Read", "Unexpected end of XML data");
  ++m_index;
  return c;
}

void TAdvXMLParser::SkipWhitespace() {
  while (IsXmlSpace(PeekByte())) ++m_index;
}

// Raises with both the expected byte and what was found, or "end of data".
void TAdvXMLParser::Consume(char token) {
  const int c = PeekByte();
  if (c != static_cast<unsigned char>(token))
    Error("Consume", std::string("Expected token '") + token + "' but found '" +
                         (c < 0 ? std::string("end of data") : std::string(1, char(c))) + "'");
  ++m_index;
}

std::string TAdvXMLParser::ReadName() {
  std::string name;
  // A name ends at whitespace, "<", ">" or the end of data; a "/" stays in it, so a closing tag
  // reads as "/integer".
  for (int c = PeekByte(); c >= 0 && !IsXmlSpace(c) && c != '<' && c != '>'; c = PeekByte()) {
    name += char(c);
    ++m_index;
  }
  return name;
}

// Repeated calls return the same name without reading, until ConsumeOpen or ConsumeClose takes it.
const std::string& TAdvXMLParser::PeekName() {
  if (!m_held) {
    SkipWhitespace();
    Consume('<');
    // A tag opening with "!" is held whole, "!" included, up to its ">".
    if (PeekByte() == '!') {
      m_heldName.clear();
      for (int c = NextByte(); c != '>'; c = NextByte()) m_heldName += char(c);
      // the ">" stays for the tag consumer
      --m_index;
    } else {
      SkipWhitespace();
      m_heldName = ReadName();
    }
    m_held = true;
  }
  return m_heldName;
}

// Reads name="value" pairs up to ">"; only classname (any ASCII case) is kept, unescaped, and the
// rest, the name attribute among them, are discarded. Values are raw bytes up to the next quote.
std::string TAdvXMLParser::ReadAttributes() {
  std::string className;
  SkipWhitespace();
  while (PeekByte() >= 0 && PeekByte() != '>') {
    std::string name;
    for (int c = PeekByte(); c >= 0 && !IsXmlSpace(c) && c != '=' && c != '>'; c = PeekByte()) {
      name += char(c);
      ++m_index;
    }
    SkipWhitespace();
    Consume('=');
    SkipWhitespace();
    Consume('"');
    std::string value;
    for (int c = NextByte(); c != '"'; c = NextByte()) value += char(c);
    SkipWhitespace();
    if (SameTextAscii(name, "classname")) className = XmlUnescape(value);
  }
  return className;
}

std::string TAdvXMLParser::ConsumeOpen(std::string_view expected) {
  // The held name is taken whether or not it matches, so after an error the next PeekName reads a
  // fresh tag.
  const std::string name = PeekName();
  m_held = false;
  if (!SameTextAscii(name, expected))
    Error("ConsumeOpen", "Expected '" + std::string(expected) + "' but found '" + name + "'");
  std::string className;
  SkipWhitespace();
  // Attributes are read only when something other than ">" follows the name.
  if (PeekByte() != '>') className = ReadAttributes();
  Consume('>');
  return className;
}

void TAdvXMLParser::ConsumeClose(std::string_view expected) {
  std::string name;
  if (m_held) {
    // A held name is a close tag only when it starts with "/".
    name = m_heldName;
    m_held = false;
    if (name.empty() || name[0] != '/')
      Error("ConsumeClose", "Expected '/" + std::string(expected) + "' but found '" + name + "'");
    name.erase(0, 1);
  } else {
    // With no held name the close tag comes from the stream: after a scalar's content,
    // "</integer>" gives "<", "/" and the name "integer".
    SkipWhitespace();
    Consume('<');
    Consume('/');
    name = ReadName();
  }
  if (!SameTextAscii(name, expected))
    Error("ConsumeClose", "Expected '/" + std::string(expected) + "' but found '" + name + "'");
  SkipWhitespace();
  Consume('>');
}

// Raw text for numbers, booleans and hex; no entities are decoded.
std::string TAdvXMLParser::ReadContent() {
  std::string text;
  for (int c = PeekByte(); c >= 0 && c != '<' && c != '>'; c = PeekByte()) {
    text += char(c);
    ++m_index;
  }
  return text;
}

// Matches the CDATA opener byte by byte, keeping what matched in case it turns out not to be the
// opener.
std::string TAdvXMLParser::ReadTextContent() {
  constexpr std::string_view kOpener = "<![CDATA[";
  std::string text;
  size_t matched = 0;
  while (matched < kOpener.size() && PeekByte() == static_cast<unsigned char>(kOpener[matched])) {
    text += kOpener[matched++];
    ++m_index;
  }
  if (matched == kOpener.size()) {
    text.clear();
    // The section ends at the first ">": the writer escaped every ">" in the text, so that one
    // belongs to "]]>".
    for (int c = NextByte(); c != '>'; c = NextByte()) text += char(c);
    if (text.size() >= 2) text.resize(text.size() - 2);  // the "]]" before ">"
    return XmlUnescape(text);
  }
  // Not a CDATA section: keep what matched of the opener plus the rest.
  if (matched > 0 && text.back() == '<') {
    // "<" alone starts the closing tag; give it back.
    --m_index;
    // Only a single matched byte can end in "<", since the opener holds "<" just once, first; the
    // string is then empty.
    text.pop_back();
    return XmlUnescape(text);
  }
  // A longer partial match, such as "<!", stays as text ahead of the rest of the content.
  text += ReadContent();
  return XmlUnescape(text);
}

// ---------------------------------------------------------------------------
// Reader

TAdvXMLReader::TAdvXMLReader() : m_parser(new TAdvXMLParser()) {}
// The reader owns its parser and releases it with itself.
TAdvXMLReader::~TAdvXMLReader() { m_parser->Release(); }

void TAdvXMLReader::SetStream(TAdvStream* stream) {
  // The parser keeps its own block buffer over the same stream, reset here with it.
  TAdvReader::SetStream(stream);
  m_parser->SetStream(stream);
}

void TAdvXMLReader::Define(void* buffer, uint32_t count) { ReadBytes(buffer, count); }

TAdvFilerKind TAdvXMLReader::Peek() {
  const std::string& name = m_parser->PeekName();
  // An empty or "/" name means the enclosing element is closing, reported as End.
  if (name.empty() || name[0] == '/') return TAdvFilerKind::End;
  return FilerKindByName(name);
}

void TAdvXMLReader::DefineBegin() {
  // Matches the writer's <item> wrapper; the prefix check ignores ASCII case here.
  if (StartsWithItem(TakeFieldName(), true)) m_parser->ConsumeOpen("item");
}

void TAdvXMLReader::DefineEnd() {
  if (StartsWithItem(TakeFieldName(), true)) m_parser->ConsumeClose("item");
}

std::string TAdvXMLReader::ReadScalar(TAdvFilerKind kind) {
  TakeFieldName();
  // Elements are named after their kind in lower case; the parser matches them ignoring ASCII
  // case.
  std::string element = FilerKindName(kind);
  for (char& c : element) c = AsciiLower(c);
  m_parser->ConsumeOpen(element);
  // Only strings carry CDATA and entities; other scalars are raw content.
  std::string text = kind == TAdvFilerKind::String ? m_parser->ReadTextContent()
                                                   : m_parser->ReadContent();
  m_parser->ConsumeClose(element);
  return text;
}

int64_t TAdvXMLReader::ReadIntegerText(TAdvFilerKind kind, int64_t low, int64_t high) {
  const std::string text = ReadScalar(kind);
  int64_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars rejects "+", so it is skipped; the whole text must be consumed and the value lie
  // within [low, high].
  if (first != last && *first == '+') ++first;
  auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || value < low || value > high)
    Error("Define" + FilerKindName(kind), "'" + text + "' is not a valid integer value");
  return value;
}

void TAdvXMLReader::DefineInteger(int32_t& value) {
  // "integer" is shared by signed and cardinal values, so both accept the union of their ranges,
  // INT32_MIN to UINT32_MAX, before narrowing.
  value = int32_t(ReadIntegerText(TAdvFilerKind::Integer, INT32_MIN, UINT32_MAX));
}
void TAdvXMLReader::DefineCardinal(uint32_t& value) {
  value = uint32_t(ReadIntegerText(TAdvFilerKind::Integer, INT32_MIN, UINT32_MAX));
}
void TAdvXMLReader::DefineInteger64(int64_t& value) {
  value = ReadIntegerText(TAdvFilerKind::Integer64, INT64_MIN, INT64_MAX);
}
void TAdvXMLReader::DefineInteger16(int16_t& value) {
  value = int16_t(uint16_t(ReadIntegerText(TAdvFilerKind::Integer16, INT16_MIN, UINT16_MAX)));
}
void TAdvXMLReader::DefineInteger8(int8_t& value) {
  value = int8_t(uint8_t(ReadIntegerText(TAdvFilerKind::Integer8, INT8_MIN, UINT16_MAX)));
}
void TAdvXMLReader::DefineEnumerated(uint8_t& value) {
  value = uint8_t(ReadIntegerText(TAdvFilerKind::Enumerated, 0, UINT16_MAX));
}

void TAdvXMLReader::DefineReal(double& value) {
  const std::string text = ReadScalar(TAdvFilerKind::Real);
  // Text that does not parse reads as 0 rather than raising.
  if (!XmlParseReal(text, value)) value = 0;
}

void TAdvXMLReader::DefineBoolean(bool& value) {
  value = SameTextAscii(ReadScalar(TAdvFilerKind::Boolean), "True");
}

void TAdvXMLReader::DefineCharacter(char& value) {
  const std::string text = ReadScalar(TAdvFilerKind::String);
  // An empty element reads as the zero character.
  value = text.empty() ? '\0' : text[0];
}

void TAdvXMLReader::DefineShortString(std::string& value) {
  value = ReadScalar(TAdvFilerKind::String);
  if (value.size() > 255) value.resize(255);
}

void TAdvXMLReader::DefineString(std::string& value) { value = ReadScalar(TAdvFilerKind::String); }

void TAdvXMLReader::ReadHex(void* buffer, uint32_t size, TAdvFilerKind kind) {
  const std::string text = ReadScalar(kind);
  auto* bytes = static_cast<uint8_t*>(buffer);
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiUpper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Stops at `size` bytes or when no full digit pair remains; bytes not reached keep their prior
  // contents. Digits of either case are accepted, so "3a" gives 0x3A.
  for (uint32_t i = 0; i < size && size_t(i) * 2 + 1 < text.size(); ++i) {
    const int high = digit(text[size_t(i) * 2]);
    const int low = digit(text[size_t(i) * 2 + 1]);
    if (high < 0 || low < 0)
      Error("Define" + FilerKindName(kind), "Invalid hexadecimal text '" + text + "'");
    bytes[i] = uint8_t(high * 16 + low);
  }
}

void TAdvXMLReader::DefineBinary(void* buffer, uint32_t size) {
  ReadHex(buffer, size, TAdvFilerKind::Binary);
}

void TAdvXMLReader::DefineSet(void* buffer, uint32_t size) {
  ReadHex(buffer, size, TAdvFilerKind::Set);
}

// Consumes the object's open tag and yields its classname attribute.
void TAdvXMLReader::DefineClass(std::string& name) { name = m_parser->ConsumeOpen("object"); }

void TAdvXMLReader::DefineObject(TAdvObject*& reference, TAdvClass expected) {
  TakeFieldName();
  // The held tag decides the branch; any kind other than Object, Nil or Unknown, End among them,
  // consumes nothing and leaves reference as it was.
  const TAdvFilerKind kind = Peek();
  if (kind == TAdvFilerKind::Object) {
    std::string name;
    DefineClass(name);
    // The resolved object's Load reads its nested fields before </object> is consumed.
    reference = ResolveStoredObject(*this, reference, name, expected, true);
    AdvCast<TAdvPersistent>(reference)->Load(*this);
    m_parser->ConsumeClose("object");
  } else if (kind == TAdvFilerKind::Nil) {
    m_parser->ConsumeOpen("nil");
    TAdvObject::Release(reference);
    reference = nullptr;
    m_parser->ConsumeClose("nil");
  } else if (kind == TAdvFilerKind::Unknown) {
    // A damaged file must not read as an empty object.
    Error("DefineObject", "Unexpected element '" + m_parser->PeekName() + "'");
  }
}
