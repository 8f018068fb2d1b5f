// The skin control's region payload ("Mask2": a 32-bit length, then the region data) on
// arbitrary bytes. Only EReadError may escape; a region it accepts must survive being written
// back and read again; and no region may outlive the components.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/CoolForm.h"
#include "platform/Regions.h"
#include "vcl/Streams.h"

namespace {

void ReadPayload(TCoolForm& skin, const std::vector<std::uint8_t>& payload) {
    TReader reader;
    reader.AddBinaryProperty("Mask2", payload);
    skin.DefineProperties(reader);
}

std::vector<std::uint8_t> WritePayload(TCoolForm& skin) {
    TWriter writer;
    return writer.WriteComponentBinaryProperties(skin).at("Mask2");
}

// Reads the payload into a component that owns its region (no window to hand it to), and
// checks what a write gives back.
void Check(const std::vector<std::uint8_t>& payload) {
    TCoolForm skin(nullptr);
    try {
        ReadPayload(skin, payload);
    } catch (const EReadError&) {
        if (skin.Mask()->Handle != 0) std::abort();  // a failed read keeps no region
        return;
    }
    const std::vector<std::uint8_t> written = WritePayload(skin);
    if (skin.Mask()->Handle == 0) {
        if (written != std::vector<std::uint8_t>{0, 0, 0, 0}) std::abort();
        return;
    }
    TCoolForm copy(nullptr);
    ReadPayload(copy, written);  // what was written must read back, to the same region
    if (copy.Mask()->Handle == 0 || platform::RegionOf(copy.Mask()->Handle) != platform::RegionOf(skin.Mask()->Handle))
        std::abort();
    if (WritePayload(copy) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t regionsBefore = platform::LiveRegionCount();
    Check(std::vector<std::uint8_t>(data, data + size));
    if (platform::LiveRegionCount() != regionsBefore) std::abort();
    return 0;
}
