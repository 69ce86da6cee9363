/*
 * Log loaders hand each stream input a TLogFileFormat, kept in m_formats under the input's name so
 * that its parser state lasts from one pass to the next. The kind comes from KindFor, which is
 * Unknown in the base class and detected from the file's head for Varnex. Once a file's kind is
 * known it is reused until the file's Index returns to 0. NewLogLoaderClasses registers the four
 * loaders with the host's loader editor.
 */
#include "loaders/LogLoaders.h"

#include "loaders/LogFormats.h"
#include "monitor/Inputs.h"
#include "monitor/LoaderEditors.h"

ADV_CLASS_IMPL(TLogLoader, TLoader)
ADV_CLASS_IMPL(TSquidLoader, TLogLoader)
ADV_CLASS_IMPL(TNcsaLoader, TLogLoader)
ADV_CLASS_IMPL(TW3cLoader, TLogLoader)
ADV_CLASS_IMPL(TVarnexLoader, TLogLoader)

namespace {

// How much of a file's start the format is told from.
constexpr uint32_t kDetectBytes = 4096;

}  // namespace

TLogLoader::TLogLoader() : m_formats(AdvNew<TFormatHash>()) {}

bool TLogLoader::Supports(TAdvClass inputClass) const {
  // A null class gives false.
  return inputClass && inputClass->InheritsFrom(&TStreamInput::ClassInfo);
}

TDetectedFormat TLogLoader::KindFor(TInput&) {
  return TDetectedFormat::Unknown;
}

TFormat* TLogLoader::FormatFor(TInput& input) {
  auto* file = AdvCast<TStreamInput>(&input);
  if (!file) return nullptr;
  auto* format = AdvCast<TLogFileFormat>(m_formats->FormatByName(input.Name()));
  // A file keeps the kind it was found to have until it starts over.
  TDetectedFormat kind = format && format->Kind() != TDetectedFormat::Unknown && file->Index() > 0
                             ? format->Kind()
                             : KindFor(input);
  // An input whose kind stays Unknown gets no format.
  if (kind == TDetectedFormat::Unknown) return nullptr;
  if (!format) {
    format = AdvNew<TLogFileFormat>().Detach();
    m_formats->SetFormat(input.Name(), format);
  }
  // The time zone is applied on every pass, before Bind.
  ApplyTimezone(*format);
  format->Bind(*file, kind);
  return format;
}

TDetectedFormat TVarnexLoader::KindFor(TInput& input) {
  auto* file = AdvCast<TStreamInput>(&input);
  // A file with no bytes cannot be detected, so it stays Unknown until it has some.
  if (!file || file->Count() <= 0) return TDetectedFormat::Unknown;
  char head[kDetectBytes];
  // At most kDetectBytes are read: a 1000-byte file gives 1000, and a larger file gives 4096.
  const int64_t want = file->Count() < int64_t(kDetectBytes) ? file->Count() : kDetectBytes;
  TAdvAccessStream& stream = file->Stream();
  // Saves the stream's position, rewinds to 0 for Peek and then restores it, so detection leaves
  // the stream where it was.
  const int64_t position = stream.GetPosition();
  stream.SetPosition(0);
  const uint32_t got = file->Peek(head, uint32_t(want));
  stream.SetPosition(position);
  // Detection sees only the bytes Peek returned, which can be fewer than `want`.
  return DetectLogFormat(std::string_view(head, got));
}

TLoaderClasses* NewLogLoaderClasses() {
  auto classes = AdvNew<TLoaderClasses>();
  // The loaders have no settings beyond the time zone: the host's own
  // editor serves them all.
  classes->Add(&TVarnexLoader::ClassInfo, &TLoaderEditor::ClassInfo);
  classes->Add(&TSquidLoader::ClassInfo, &TLoaderEditor::ClassInfo);
  classes->Add(&TNcsaLoader::ClassInfo, &TLoaderEditor::ClassInfo);
  classes->Add(&TW3cLoader::ClassInfo, &TLoaderEditor::ClassInfo);
  return classes.Detach();
}
