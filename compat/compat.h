// compat - the few standard facilities that the browser build's C++ library (libc++ 13)
// lacks, under names that work with every library the program is built with. Code uses
// these names instead of testing the library itself.
#pragma once

#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace compat {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
// The same as std::bit_cast: the object representation of `from` read as a To.
template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of the same size");
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace compat
