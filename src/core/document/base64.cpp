/*
 * Encodes bytes to padded standard Base64 and decodes them back. Decoding uses a 256-entry table
 * built at compile time, which maps every byte outside the alphabet to a value with its high bit
 * set. The fast path decodes the text as it is. Only if that fails is white space stripped and
 * decoding tried once more, and Error is thrown if that also fails.
 */
#include "core/document/base64.h"

#include <array>
#include <optional>

#include "core/document/error.h"

namespace tolva {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Its high bit is set, which no valid index (0..63) has, so one mask of 0x80 catches any bad
// character.
constexpr uint8_t INVALID = 0xFF;

constexpr std::array<uint8_t, 256> makeDecodeTable() {
  std::array<uint8_t, 256> table{};
  table.fill(INVALID);
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(ALPHABET[i])] = i;
  return table;
}
constexpr auto DECODE = makeDecodeTable();

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Decodes text without white space; nullopt when it holds a character outside the alphabet.
std::optional<std::vector<uint8_t>> decodeCompact(std::string_view text) {
  // Padding is stripped only when the length is a multiple of four, so "QQ==" becomes "QQ"; a
  // stray "=" elsewhere stays in the text and fails as a bad character.
  if (text.size() % 4 == 0 && text.ends_with('=')) text.remove_suffix(text.ends_with("==") ? 2 : 1);
  // A single leftover character cannot make a whole byte.
  if (text.size() % 4 == 1) return std::nullopt;
  const size_t quads = text.size() / 4;
  const size_t tail = text.size() % 4;  // 0, 2 or 3 characters
  // Two tail characters give one byte and three give two, so 10 characters decode to 2 * 3 + 1 = 7
  // bytes.
  std::vector<uint8_t> out(quads * 3 + (tail ? tail - 1 : 0));
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  uint8_t* dst = out.data();
  uint8_t bad = 0;
  for (size_t q = 0; q < quads; ++q, in += 4, dst += 3) {
    const uint8_t a = DECODE[in[0]], b = DECODE[in[1]], c = DECODE[in[2]], d = DECODE[in[3]];
    // Bad characters are collected into one flag, which is checked once after all characters are
    // decoded.
    bad |= (a | b | c | d) & 0x80;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | d;
    dst[0] = static_cast<uint8_t>(v >> 16);
    dst[1] = static_cast<uint8_t>(v >> 8);
    dst[2] = static_cast<uint8_t>(v);
  }
  if (tail) {
    const uint8_t a = DECODE[in[0]], b = DECODE[in[1]], c = tail == 3 ? DECODE[in[2]] : 0;
    bad |= (a | b | c) & 0x80;
    // Bits of the tail beyond the emitted bytes are ignored.
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
    dst[0] = static_cast<uint8_t>(v >> 16);
    if (tail == 3) dst[1] = static_cast<uint8_t>(v >> 8);
  }
  if (bad) return std::nullopt;
  return out;
}

}  // namespace

std::string bytesToBase64(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  // Four characters per started group of three bytes, pre-filled with "=" so the padding is
  // already in place; 4 bytes give 8 characters ending in "==".
  std::string out((n + 2) / 3 * 4, '=');
  const uint8_t* in = bytes.data();
  char* dst = out.data();
  size_t i = 0;
  for (; i + 3 <= n; i += 3, dst += 4) {
    const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    dst[0] = ALPHABET[v >> 18];
    dst[1] = ALPHABET[(v >> 12) & 63];
    dst[2] = ALPHABET[(v >> 6) & 63];
    dst[3] = ALPHABET[v & 63];
  }
  if (i < n) {
    const bool two = i + 1 < n;
    // A missing second byte counts as zero.
    const uint32_t v = (uint32_t(in[i]) << 16) | (two ? uint32_t(in[i + 1]) << 8 : 0);
    dst[0] = ALPHABET[v >> 18];
    dst[1] = ALPHABET[(v >> 12) & 63];
    if (two) dst[2] = ALPHABET[(v >> 6) & 63];
  }
  return out;
}

std::vector<uint8_t> base64ToBytes(std::string_view text) {
  // Text without white space is decoded once, with no copy.
  if (auto bytes = decodeCompact(text)) return std::move(*bytes);
  // Slow path only for text that needs it: drop white space and try once more.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (!isAsciiSpace(c)) compact += c;
  if (auto bytes = decodeCompact(compact)) return std::move(*bytes);
  throw Error("Invalid Base64 text.");
}

}  // namespace tolva
