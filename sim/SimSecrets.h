#pragma once
// Salted hashes of sign-on and signature codes. The store never holds a code
// in the clear; a code is checked by hashing it again with its own salt.
#include <string>
#include <string_view>

namespace sim {

struct CodeHash {
    std::string salt; // 32 hex digits, random per code
    std::string hash; // 64 hex digits
};

// Codes are compared without regard to letter case (the sign-on window sends
// them in upper case), so both sides are upper-cased before hashing.
std::string NormalizeCode(std::string_view code);

CodeHash HashCode(std::string_view code);
std::string HashCodeWithSalt(std::string_view code, std::string_view salt);
// Constant-time comparison of the hash of code with the stored hash.
bool CodeMatches(std::string_view code, std::string_view salt, std::string_view hash);

// A random token (hex digits) for sign-on handles.
std::string RandomToken(int bytes = 16);

} // namespace sim
