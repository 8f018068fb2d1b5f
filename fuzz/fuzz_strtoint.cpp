// StrToInt on arbitrary text: a value, or EConvertError naming the whole text and nothing else.
// A value it gives must come back unchanged through IntToStr, and only a text of the accepted
// form gives one: spaces, an optional sign, then a decimal digit or "$".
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
    } catch (const EConvertError& e) {
        if (e.Message() != "'" + text + "' n'est pas une valeur entière correcte") std::abort();
        return 0;
    }
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) std::abort();
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i == text.size() || !(text[i] == '$' || (text[i] >= '0' && text[i] <= '9'))) std::abort();
    if (StrToInt(IntToStr(value)) != value) std::abort();
    return 0;
}
