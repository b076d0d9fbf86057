#pragma once
// Keys of the hash maps that a computation fills and searches thousands of
// times a call (codes, document numbers, the distinct texts of a sort): a
// multiply-mix of their bytes, eight at a time, with the map's seed. On the
// machines measured the library's general hash of a short key cost many
// times the rest of a lookup in such a walk (it runs wide vector
// instructions for a few bytes).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>

namespace mem {

inline size_t hashBytes(const void* data, size_t n, size_t seed) noexcept {
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint64_t h = std::uint64_t(seed) ^ (std::uint64_t(n) * 0x9e3779b97f4a7c15ull);
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  }
  if (n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
  }
  h ^= h >> 30;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 31;
  return size_t(h);
}

// A byte key owned by the map; a lookup wraps the bytes it has
// (QByteArray::fromRawData) without copying them.
struct BytesKey {
  QByteArray bytes;
  bool operator==(const BytesKey& o) const noexcept { return bytes == o.bytes; }
};
inline size_t qHash(const BytesKey& k, size_t seed = 0) noexcept {
  return hashBytes(k.bytes.constData(), size_t(k.bytes.size()), seed);
}
// A view of bytes as such a key, valid while the bytes are.
inline BytesKey viewKey(QByteArrayView b) {
  return {QByteArray::fromRawData(b.data(), b.size())};
}

// A text key owned by the map.
struct TextKey {
  QString text;
  bool operator==(const TextKey& o) const noexcept { return text == o.text; }
};
inline size_t qHash(const TextKey& k, size_t seed = 0) noexcept {
  return hashBytes(k.text.constData(), size_t(k.text.size()) * sizeof(char16_t), seed);
}

// A text key that the map does not own (the texts outlive the map).
struct TextViewKey {
  QStringView text;
  bool operator==(const TextViewKey& o) const noexcept { return text == o.text; }
};
inline size_t qHash(TextViewKey k, size_t seed = 0) noexcept {
  return hashBytes(k.text.data(), size_t(k.text.size()) * sizeof(char16_t), seed);
}

}  // namespace mem
