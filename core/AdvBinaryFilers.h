// The binary representations of the Define protocol.
//
// Tagged (TAdvWriter/TAdvReader, the default of every file not kept as XML):
// each value is one kind byte followed by its payload, little-endian; begin,
// end and nil markers are kind bytes of their own. Field names are not
// stored: the order of a class's Define is the format.
//
// Untagged (TAdvBinaryWriter/TAdvBinaryReader): the same payloads without any
// kind byte or marker, for fixed sequences of scalars. It cannot peek, so it
// cannot read collections, objects or optional fields.
//
// Readers check every stored length against what the stream can still
// deliver and against the caller's buffer, so a damaged file raises EAdvFiler
// instead of allocating or writing out of bounds.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "core/AdvFilers.h"

class TAdvWriter : public TAdvFiler {
  ADV_CLASS(TAdvWriter)
  using TAdvFiler::TAdvFiler;

  void Define(void* buffer, uint32_t count) override;
  void DefineValue(TAdvFilerKind kind) override;
  void DefineInteger(int32_t& value) override;
  void DefineInteger64(int64_t& value) override;
  void DefineCardinal(uint32_t& value) override;
  void DefineInteger16(int16_t& value) override;
  void DefineInteger8(int8_t& value) override;
  void DefineReal(double& value) override;
  void DefineBoolean(bool& value) override;
  void DefineCharacter(char& value) override;
  void DefineShortString(std::string& value) override;
  void DefineString(std::string& value) override;
  void DefineBinary(void* buffer, uint32_t size) override;
  void DefineEnumerated(uint8_t& value) override;
  void DefineSet(void* buffer, uint32_t size) override;
  void DefineClass(std::string& name) override;
  void DefineObject(TAdvObject*& reference, TAdvClass expected = nullptr) override;

 protected:
  void WriteBytes(const void* data, uint32_t count);
  // The kind's tag (DefineValue), then the bytes.
  void WriteTagged(TAdvFilerKind kind, const void* data, uint32_t count);
  void WriteLengthPrefixed(TAdvFilerKind kind, const void* data, uint32_t length, int prefixBytes);
};

// The tagged writer's bytes for a run of values, appended to a text: what
// TAdvWriter's Define calls write, value by value, for an object whose many
// small values (a state file holds hundreds of thousands) are worth writing
// to the stream in one piece.
class TAdvTaggedBytes {
 public:
  explicit TAdvTaggedBytes(std::string& out) : m_out(out) {}

  // The filer is the tagged writer itself (a descendant may write other
  // bytes), so its bytes may be made here.
  static bool Writes(const TAdvFiler& filer);
  // Writes `bytes` to the filer's stream and empties it.
  static void Flush(std::string& bytes, TAdvFiler& filer);

  void Begin() { Tag(TAdvFilerKind::Begin); }
  void End() { Tag(TAdvFilerKind::End); }
  void Nil() { Tag(TAdvFilerKind::Nil); }
  void Integer(int32_t value) { Value(TAdvFilerKind::Integer, uint32_t(value)); }
  void Integer64(int64_t value) { Value(TAdvFilerKind::Integer64, uint64_t(value)); }
  void Real(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Value(TAdvFilerKind::Real, bits);
  }
  void Enumerated(uint8_t value) { Value(TAdvFilerKind::Enumerated, value); }
  void Boolean(bool value) { Value(TAdvFilerKind::Boolean, uint8_t(value ? 1 : 0)); }
  // DefineString: a four-byte length, then the text.
  void String(std::string_view text) {
    Value(TAdvFilerKind::String, uint32_t(text.size()));
    m_out.append(text);
  }
  // What DefineObject writes ahead of an object: its class name with a
  // one-byte length. Class names are short; DefineClass refuses one past
  // 255 characters, so callers take theirs from PersistedClassName.
  void Class(std::string_view name) {
    name = name.substr(0, 255);
    Value(TAdvFilerKind::Object, uint8_t(name.size()));
    m_out.append(name);
  }

 private:
  void Tag(TAdvFilerKind kind) { m_out.push_back(char(kind)); }
  template <class T>
  void Value(TAdvFilerKind kind, T value) {
    char bytes[1 + sizeof(T)];
    bytes[0] = char(kind);
    for (size_t i = 0; i < sizeof(T); ++i) bytes[1 + i] = char(uint8_t(value >> (8 * i)));
    m_out.append(bytes, sizeof bytes);
  }

  std::string& m_out;
};

class TAdvReader : public TAdvFiler {
  ADV_CLASS(TAdvReader)
  using TAdvFiler::TAdvFiler;

  bool IsReader() const override { return true; }
  void SetStream(TAdvStream* stream) override;
  void Define(void* buffer, uint32_t count) override;
  void DefineValue(TAdvFilerKind kind) override;
  void DefineInteger(int32_t& value) override;
  void DefineInteger64(int64_t& value) override;
  void DefineCardinal(uint32_t& value) override;
  void DefineInteger16(int16_t& value) override;
  void DefineInteger8(int8_t& value) override;
  void DefineReal(double& value) override;
  void DefineBoolean(bool& value) override;
  void DefineCharacter(char& value) override;
  void DefineShortString(std::string& value) override;
  void DefineString(std::string& value) override;
  void DefineBinary(void* buffer, uint32_t size) override;
  void DefineEnumerated(uint8_t& value) override;
  void DefineSet(void* buffer, uint32_t size) override;
  void DefineClass(std::string& name) override;
  void DefineObject(TAdvObject*& reference, TAdvClass expected = nullptr) override;
  TAdvFilerKind Peek() override;

 protected:
  void ReadBytes(void* data, uint32_t count);
  // Reads a stored length and checks it against what the stream still holds.
  uint32_t ReadLength(int prefixBytes, std::string_view what);
  // Reads a stored block into a caller's buffer of `size` bytes; a stored
  // block of another size is refused without touching bytes past `size`.
  void ReadBlock(void* buffer, uint32_t size, std::string_view what);

  uint8_t m_pending = 0;  // peeked kind byte; 0 = none
};

class TAdvBinaryWriter : public TAdvWriter {
  ADV_CLASS(TAdvBinaryWriter)
  using TAdvWriter::TAdvWriter;
  void DefineValue(TAdvFilerKind kind) override {}
};

class TAdvBinaryReader : public TAdvReader {
  ADV_CLASS(TAdvBinaryReader)
  using TAdvReader::TAdvReader;
  void DefineValue(TAdvFilerKind kind) override {}
  TAdvFilerKind Peek() override;
};

// Shared by every reader: checks or makes the object a stored class name
// denotes, as the field expects. `sender` raises the errors.
TAdvObject* ResolveStoredObject(const TAdvFiler& sender, TAdvObject* existing,
                                const std::string& storedName, TAdvClass expected, bool viaFactory);
