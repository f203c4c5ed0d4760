#include "controls/win32/wide_text.h"

#include <climits>

namespace notravo::win32 {
namespace {

// A piece's lengths in and out fit an int: a UTF-16 unit becomes at most 3
// bytes of UTF-8, a byte at most one UTF-16 unit.
constexpr std::size_t kMaxPiece = INT_MAX / 4;

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
bool IsHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// The length of the next piece of text: about maxPiece, moved to the nearest
// character boundary at or before it, or after it where one character is
// longer than a piece. A UTF-8 character is at most 4 bytes: a longer run of
// continuation bytes is no UTF-8 and is cut anywhere.
std::size_t PieceLength(std::string_view rest, std::size_t maxPiece) {
  if (rest.size() <= maxPiece) return rest.size();
  std::size_t start = maxPiece;
  for (int back = 0; back < 3 && start > 0 && IsContinuationByte(rest[start]); ++back) --start;
  if (IsContinuationByte(rest[start])) return maxPiece;
  if (start > 0) return start;
  std::size_t end = 1;
  while (end < 4 && end < rest.size() && IsContinuationByte(rest[end])) ++end;
  return end;
}
std::size_t PieceLength(std::wstring_view rest, std::size_t maxPiece) {
  if (rest.size() <= maxPiece) return rest.size();
  if (!IsHighSurrogate(rest[maxPiece - 1])) return maxPiece;
  return maxPiece > 1 ? maxPiece - 1 : 2;
}

template <typename Out, typename In, typename Convert>
Out ConvertInPieces(In text, std::size_t maxPiece, Convert convert) {
  if (maxPiece == 0) maxPiece = 1;
  Out out;
  while (!text.empty()) {
    const std::size_t piece = PieceLength(text, maxPiece);
    const int size = static_cast<int>(piece);
    const int length = convert(text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(length));
    if (convert(text.data(), size, out.data() + at, length) != length) return {};
    text.remove_prefix(piece);
  }
  return out;
}

}  // namespace

namespace detail {

int PlatformWiden(const char* utf8, int size, wchar_t* out, int capacity) {
  return MultiByteToWideChar(CP_UTF8, 0, utf8, size, out, capacity);
}
int PlatformNarrow(const wchar_t* utf16, int size, char* out, int capacity) {
  return WideCharToMultiByte(CP_UTF8, 0, utf16, size, out, capacity, nullptr, nullptr);
}

std::wstring Widen(std::string_view utf8, std::size_t maxPiece, WidenCall convert) {
  return ConvertInPieces<std::wstring>(utf8, maxPiece, convert);
}
std::string Narrow(std::wstring_view utf16, std::size_t maxPiece, NarrowCall convert) {
  return ConvertInPieces<std::string>(utf16, maxPiece, convert);
}

}  // namespace detail

std::wstring Widen(std::string_view utf8) {
  return detail::Widen(utf8, kMaxPiece, &detail::PlatformWiden);
}

std::string Narrow(std::wstring_view utf16) {
  return detail::Narrow(utf16, kMaxPiece, &detail::PlatformNarrow);
}

std::wstring WindowTextW(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

std::string WindowText(HWND window) {
  return Narrow(WindowTextW(window));
}

}  // namespace notravo::win32
