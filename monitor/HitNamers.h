// THitNamer: what an input's thread calls to name each hit as it enters the
// input's ring (host and department aliases, file type, profile, and the
// tracking log's activity line). The engine makes the namers from its tables
// and hands each input its own; the input knows only this interface, so the
// inputs need nothing of the tables above them.
//
// A namer has a serial: the engine names a hit again when the serial it was
// named with is not that of the engine's current namer (the tables changed
// after the hit was read).
//
// Thread safety: a namer is used by one thread at a time (its input's).
#pragma once

#include <cstdint>
#include <memory>

class TVexaHit;

class THitNamer {
 public:
  explicit THitNamer(uint64_t serial) : m_serial(serial) {}
  virtual ~THitNamer() = default;
  THitNamer(const THitNamer&) = delete;
  THitNamer& operator=(const THitNamer&) = delete;

  uint64_t Serial() const { return m_serial; }
  // Names the hit, marks it with this namer's serial and makes its activity
  // line when the namer makes them. Raises on a failure; the caller then
  // keeps the hit as read.
  virtual void NameHit(TVexaHit& hit) = 0;

 private:
  uint64_t m_serial;
};

using THitNamerRef = std::shared_ptr<THitNamer>;
