// StrToInt on arbitrary text: a value, or EConvertError and nothing else. A value it gives
// must come back unchanged through IntToStr.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rtl/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::int32_t value = 0;
    try {
        value = StrToInt(text);
    } catch (const EConvertError&) {
        return 0;
    }
    if (StrToInt(IntToStr(value)) != value) std::abort();
    return 0;
}
