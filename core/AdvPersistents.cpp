/*
 * Connects objects that describe their stored fields in Define to filers, streams and files. Load
 * and Save wrap Define in the filer's DefineBegin and DefineEnd. The stream methods make a filer
 * of the chosen class, attach the stream and pass the object through one DefineObject field. The
 * file methods add a read cache or the atomic save, and the free functions turn load failures into
 * text for the user.
 */
#include "core/AdvPersistents.h"

#include "core/AdvBinaryFilers.h"
#include "core/AdvCaches.h"
#include "core/AdvDates.h"
#include "core/AdvFilers.h"
#include "core/AdvFiles.h"

ADV_CLASS_IMPL(TAdvPersistent, TAdvObject)

namespace {
constexpr uint32_t kFileCache = 65536;
}

void TAdvPersistent::Load(TAdvFiler& filer) {
  filer.DefineBegin();
  Define(filer);
  filer.DefineEnd();
}

void TAdvPersistent::Save(TAdvFiler& filer) {
  filer.DefineBegin();
  Define(filer);
  filer.DefineEnd();
}

void TAdvPersistent::SaveToStream(TAdvStream& stream, TAdvClass writerClass) {
  TAdvRef<TAdvFiler> filer = AdvCreate<TAdvFiler>(writerClass);
  // AdvCreate gives null when the class makes no filer, and this check stops there before a stream
  // is attached.
  if (!filer) Error("SaveToStream", std::string("Not a filer class: ") + writerClass->Name);
  filer->SetStream(&stream);
  TAdvObject* self = this;
  // The object is filed under its class name minus the first character, e.g. TAdvSet as "AdvSet",
  // so loading must go through the same class for the names to match.
  filer->Field(ClassName().substr(1)).DefineObject(self, ClassType());
}

void TAdvPersistent::LoadFromStream(TAdvStream& stream, TAdvClass readerClass) {
  TAdvRef<TAdvFiler> filer = AdvCreate<TAdvFiler>(readerClass);
  if (!filer) Error("LoadFromStream", std::string("Not a filer class: ") + readerClass->Name);
  filer->SetStream(&stream);
  TAdvObject* self = this;
  filer->Field(ClassName().substr(1)).DefineObject(self, ClassType());
  // DefineObject may set `self` to another object, but the stored state has to land in this one,
  // so any replacement is an error.
  if (self != this) Error("LoadFromStream", "Stored object replaced the object being loaded");
}

void TAdvPersistent::LoadFromFile(const std::string& fileName, TAdvClass readerClass) {
  // Others may go on reading and writing the file while it is loaded.
  TAdvRef<TAdvFile> file(new TAdvFile(fileName, TAdvFile::kNormalAttributes, 3, 0));
  TAdvRef<TAdvCacheAdapter> cache(new TAdvCacheAdapter(file.Get(), kFileCache));
  LoadFromStream(*cache, readerClass);
}

void TAdvPersistent::SaveToFile(const std::string& fileName, TAdvClass writerClass) {
  // Every persisted file is a state or configuration file: the generation
  // it replaces is kept, for the day the new one is found damaged.
  AdvSaveFileAtomically(
      fileName, [&](TAdvStream& stream) { SaveToStream(stream, writerClass); }, kFileCache,
      TAdvGenerations::KeepPrevious);
}

void TAdvPersistent::SaveToFile(const std::string& fileName) {
  SaveToFile(fileName, &TAdvWriter::ClassInfo);
}
void TAdvPersistent::LoadFromFile(const std::string& fileName) {
  LoadFromFile(fileName, &TAdvReader::ClassInfo);
}
void TAdvPersistent::SaveToStream(TAdvStream& stream) {
  SaveToStream(stream, &TAdvWriter::ClassInfo);
}
void TAdvPersistent::LoadFromStream(TAdvStream& stream) {
  LoadFromStream(stream, &TAdvReader::ClassInfo);
}

// Returns empty on success. An EAdvanced from loading sets the file aside and returns its message,
// naming the kept file when AdvKeepFileAsBad gave one; other exception types pass through.
std::string AdvLoadKeepingBad(TAdvPersistent& fresh, const std::string& fileName,
                              TAdvClass readerClass) {
  try {
    fresh.LoadFromFile(fileName, readerClass);
    return {};
  } catch (const EAdvanced& e) {
    const std::string kept = AdvKeepFileAsBad(fileName);
    return kept.empty() ? e.Message() : e.Message() + " (kept as " + kept + ")";
  }
}

// Each step appends to the first error. For example, if the current file fails with "bad header"
// and no previous file exists, Problem is that text plus the note that no previous generation was
// kept, Previous stays false, and Loaded() is false.
TAdvGenerationLoad AdvLoadGenerations(const std::string& fileName,
                                      const std::function<std::string(const std::string&)>& load,
                                      const std::string& lost) {
  TAdvGenerationLoad result;
  result.Problem = load(fileName);
  // An empty text also stands for a missing file, so that case never falls back.
  if (result.Problem.empty()) return result;
  const std::string previous = TAdvAtomicFile::PreviousNameFor(fileName);
  if (!platform::FileExists(previous)) {
    result.Problem += "; no previous generation of \"" + fileName + "\" was kept";
    return result;
  }
  std::string saved;
  try {
    TAdvRef<TAdvFile> file(new TAdvFile(previous, TAdvFile::kNormalAttributes, 3, 0));
    saved = " saved " + FormatDateTimeText("yyyy-mm-dd hh:nn:ss", file->ModifiedTime());
  } catch (const EAdvanced&) {
    // The time only helps the user judge what is lost.
  }
  // The time is read first, since this load may set a damaged previous file aside.
  const std::string again = load(previous);
  if (!again.empty()) {
    result.Problem += "; its previous generation could not be read either (" + again + ")";
    return result;
  }
  // Loaded() is now true though Problem is not empty, so the caller keeps the loaded state and
  // still shows the message.
  result.Previous = true;
  result.Problem +=
      "; the previous generation of \"" + fileName + "\"" + saved + " was loaded instead: " + lost;
  return result;
}
