// The upper case of one UTF-16 code unit, as NTFS's upcase table has it for
// comparing names: simple one-to-one mappings of the Basic Multilingual
// Plane; surrogates and characters without one map to themselves.
#pragma once

namespace platform {

char16_t UpperUtf16(char16_t unit);

}  // namespace platform
