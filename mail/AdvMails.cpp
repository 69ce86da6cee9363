/*
 * Builds and sends a multipart MIME message on top of the SMTP client. Send first picks a random
 * boundary that no part contains, then hands over to TAdvSMTP::Send. The overridden steps write
 * the headers, the recipient commands, one text part and one base64 part per attachment through
 * WriteText. m_boundary is the state they share, and only Send assigns it, so the writing steps
 * depend on Send having chosen it first.
 */
#include "mail/AdvMails.h"

#include <algorithm>

#include "core/AdvAscii.h"
#include "core/AdvCaches.h"
#include "core/AdvDates.h"
#include "core/AdvFiles.h"
#include "core/AdvShell.h"
#include "mail/MailTexts.h"
#include "platform/Random.h"

ADV_CLASS_IMPL(TAdvMail, TAdvSMTP)

namespace {

// Bytes of the file per base64 line: 54 bytes make 72 characters.
constexpr uint32_t kAttachmentPiece = 54;

// The file's name without its folder, fit for a quoted header parameter.
std::string AttachmentName(const std::string& path) {
  // Only "/" counts as a folder separator, so a backslash is replaced like a quote: "C:\dir\f.txt"
  // becomes "C:_dir_f.txt".
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name)
    if (IsControlChar(c) || c == '"' || c == '\\') c = '_';
  return name;
}

}  // namespace

TAdvMail::TAdvMail()
    : m_attachments(AdvNew<TAdvStrings>()),
      m_copyRecipients(AdvNew<TAdvStrings>()),
      m_blindRecipients(AdvNew<TAdvStrings>()) {
  // The two copy lists use ";" as their separator; the attachment list keeps its default.
  m_copyRecipients->SetSeparator(";");
  m_blindRecipients->SetSeparator(";");
}

std::string TAdvMail::NewBoundary() const {
  unsigned char bytes[16];
  if (!platform::RandomBytes(bytes, sizeof bytes)) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string boundary = "=_";
  // Each byte gives two digits, high nibble first, so 16 bytes make 32 digits and a 34-character
  // boundary.
  for (unsigned char byte : bytes) {
    boundary += kHex[byte >> 4];
    boundary += kHex[byte & 15];
  }
  return boundary;
}

bool TAdvMail::PartsHold(std::string_view boundary) const {
  for (int32_t i = 0; i < Body().Count(); ++i)
    if (Body().GetItem(i).find(boundary) != std::string::npos) return true;
  for (int32_t i = 0; i < m_attachments->Count(); ++i)
    if (AttachmentName(m_attachments->GetItem(i)).find(boundary) != std::string::npos) return true;
  return m_contentType.find(boundary) != std::string::npos;
}

void TAdvMail::CheckContent() const {
  TAdvSMTP::CheckContent();
  AddressesOf(*m_copyRecipients);
  AddressesOf(*m_blindRecipients);
  if (!IsSafeHeaderText(m_subject)) Error("Send", "The subject must be one line");
  // Besides passing IsSafeHeaderText, the content type may hold no double quote, because it is
  // written as it stands into the text part's header.
  if (!IsSafeHeaderText(m_contentType) || m_contentType.find('"') != std::string::npos)
    Error("Send", "Invalid content type '" + m_contentType + "'");
}

void TAdvMail::Send() {
  // Clearing first means that if every new try collides, Send raises an error instead of reusing
  // an earlier message's boundary.
  m_boundary.clear();
  for (int tries = 0; tries < kBoundaryTries && m_boundary.empty(); ++tries) {
    std::string boundary = NewBoundary();
    if (boundary.empty()) Error("Send", "Unable to read the system's random source");
    // A candidate found in any part is dropped and the loop tries again, at most kBoundaryTries
    // times.
    if (!PartsHold(boundary)) m_boundary = std::move(boundary);
  }
  if (m_boundary.empty()) Error("Send", "Unable to make a boundary that no part holds");
  TAdvSMTP::Send();
}

void TAdvMail::SendAllRecipients() {
  TAdvSMTP::SendAllRecipients();
  SendRecipients(*m_copyRecipients);
  SendRecipients(*m_blindRecipients);
}

void TAdvMail::SendHeaders() {
  WriteText("From: " + Sender() + "\r\n");
  WriteText("To: " + AngleList(Recipients()) + "\r\n");
  WriteText("Cc: " + AngleList(*m_copyRecipients) + "\r\n");
  WriteText("Subject: " + EncodeHeaderText(m_subject) + "\r\n");
  WriteText("Date: " + RfcDateText(AdvNow()) + "\r\n");
  WriteText("MIME-Version: 1.0\r\n");
  // The boundary is quoted because "=" may not stand unquoted in a MIME header parameter.
  WriteText("Content-Type: multipart/mixed; boundary=\"" + m_boundary + "\"\r\n");
  WriteText("Content-Transfer-Encoding: 7bit\r\n");
}

void TAdvMail::SendBody() {
  const TAdvStrings& body = Body();
  // Only entries that need quoted-printable are inspected, and UTF-8 validity is checked just for
  // those with a high byte. One such entry that is not valid UTF-8 switches the whole part to
  // windows-1252.
  bool quoted = false, utf8 = true, eightBit = false;
  for (int32_t i = 0; i < body.Count(); ++i) {
    const std::string& entry = body.GetItem(i);
    if (!NeedsQuotedPrintable(entry)) continue;
    quoted = true;
    if (std::any_of(entry.begin(), entry.end(), [](char c) { return c & 0x80; })) {
      eightBit = true;
      utf8 = utf8 && IsValidUtf8(entry);
    }
  }
  WriteText("--" + m_boundary + "\r\n");
  // This header line is left open so that a charset can be appended; the CRLF that ends it begins
  // the next write.
  WriteText("Content-Type: " + m_contentType);
  // A type that names its charset already is the caller's word.
  std::string lowerType = m_contentType;
  // The copy is lowercased so that "Charset=" in the caller's type is found too.
  std::transform(lowerType.begin(), lowerType.end(), lowerType.begin(), AsciiLower);
  if (eightBit && lowerType.find("charset=") == std::string::npos)
    WriteText(utf8 ? "; charset=UTF-8" : "; charset=windows-1252");
  WriteText("\r\nContent-Disposition: inline\r\n");
  if (quoted) WriteText("Content-Transfer-Encoding: quoted-printable\r\n");
  WriteText("\r\n");
  if (quoted) {
    for (int32_t i = 0; i < body.Count(); ++i) WriteText(QuotedPrintableEntryText(body.GetItem(i)));
  } else {
    // Text that needs no encoding goes through the base class's body writer.
    TAdvSMTP::SendBody();
  }
  for (int32_t i = 0; i < m_attachments->Count(); ++i) SendAttachment(m_attachments->GetItem(i));
  WriteText("\r\n--" + m_boundary + "--\r\n");
}

void TAdvMail::SendAttachment(const std::string& path) {
  WriteText("\r\n--" + m_boundary + "\r\n");
  WriteText("Content-Type: application/octet-stream\r\n");
  WriteText("Content-Disposition: attachment; filename=\"" + AttachmentName(path) + "\"\r\n");
  WriteText("Content-Transfer-Encoding: base64\r\n");
  WriteText("\r\n");
  // Shared both ways: the file may be a report another part of the program
  // (or another program) still has open.
  auto file = AdvNew<TAdvFile>();
  file->OpenFile(path, platform::kFileModeRead, platform::kFileShareReadWrite);
  auto cache = AdvNew<TAdvCacheAdapter>(file.Get(), 64 * 1024);
  char piece[kAttachmentPiece];
  // An empty file writes no base64 lines, while a 100-byte file gives a full 54-byte piece and
  // then a 46-byte one.
  for (int64_t left = file->GetSize(); left > 0;) {
    const uint32_t count = left < kAttachmentPiece ? static_cast<uint32_t>(left) : kAttachmentPiece;
    cache->Read(piece, count);
    WriteText(Base64Encode(std::string_view(piece, count)) + "\r\n");
    left -= count;
  }
}
