// A library whose showvestel fails with an error of a type of its own, so
// that the error's code lives in this library and nowhere else.

#include <cstdint>
#include <exception>

namespace {
struct TStubError : std::exception {
    const char* what() const noexcept override { return "showvestel failed"; }
};
} // namespace

extern "C" void showvestel(const char*, const char*, std::uint32_t, std::uint32_t, std::int32_t)
{
    throw TStubError();
}
