// TAdvPersistent: an object that describes its stored state once, in Define.
// The file and stream entry points create a filer of the given class (a
// TAdvWriter or TAdvReader descendant) and run the object through it.
#pragma once

#include <functional>
#include <string>

#include "core/AdvObjects.h"

class TAdvFiler;
class TAdvStream;

class TAdvPersistent : public TAdvObject {
  ADV_CLASS(TAdvPersistent)

  // Reads the file (shared for reading and writing by others) through a cache.
  virtual void LoadFromFile(const std::string& fileName, TAdvClass readerClass);
  // Saves atomically: a temporary file in the same folder, flushed, then
  // renamed over `fileName`; the file it replaces stays as the previous
  // generation "<fileName>.previous".
  virtual void SaveToFile(const std::string& fileName, TAdvClass writerClass);
  virtual void SaveToStream(TAdvStream& stream, TAdvClass writerClass);
  virtual void LoadFromStream(TAdvStream& stream, TAdvClass readerClass);
  // The class's stored fields, in order; each override calls its parent's first.
  virtual void Define(TAdvFiler& filer) {}
  // DefineBegin, Define, DefineEnd.
  virtual void Load(TAdvFiler& filer);
  virtual void Save(TAdvFiler& filer);
  // With the tagged binary filers unless a class keeps its files as XML.
  virtual void SaveToFile(const std::string& fileName);
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToStream(TAdvStream& stream);
  virtual void LoadFromStream(TAdvStream& stream);
};

// Loads `fresh` (a new object of the owner's class) from `fileName`. On
// failure the file is moved aside as "<name>.bad", so that the defaults saved
// later never overwrite what the user may want back, and the error text is
// returned; the owner keeps its own object with its defaults and discards
// `fresh`. An empty result means success.
std::string AdvLoadKeepingBad(TAdvPersistent& fresh, const std::string& fileName,
                              TAdvClass readerClass);

// Loads a state or configuration file that the atomic save keeps with its
// previous generation ("<name>.previous", see AdvFiles.h). `load` reads the
// file it is given into its owner, changing nothing unless the whole file
// was read, and returns its error text (keeping a damaged file aside as
// ".bad"), empty on success and for a missing file. When the current file
// fails and a previous generation exists, that is loaded instead, and the
// problem says which file was damaged, which generation (by the time it was
// saved) stands in for it and what that costs: `lost`, e.g. "the settings
// changed since then are back to their earlier values".
struct TAdvGenerationLoad {
  std::string Problem;    // for the user; empty when the current file loaded or was missing
  bool Previous = false;  // the previous generation was loaded
  bool Loaded() const { return Problem.empty() || Previous; }
};
TAdvGenerationLoad AdvLoadGenerations(const std::string& fileName,
                                      const std::function<std::string(const std::string&)>& load,
                                      const std::string& lost);
