/*
 * Wraps two byte arrays and their sizes: the form text is returned as a copy, the icon as a view
 * onto static storage that stays valid until the program ends.
 */
#include "app/Resources.h"

#include "rtl/SysUtils.h"

extern const unsigned char lignoscope_form_tform1[];
extern const std::size_t lignoscope_form_tform1_size;
extern const unsigned char lignoscope_mainicon[];
extern const std::size_t lignoscope_mainicon_size;

std::string FormResourceText(const std::string& name) {
    if (name != "TFORM1") throw Exception("Ressource introuvable : " + name);
    return std::string(reinterpret_cast<const char*>(lignoscope_form_tform1), lignoscope_form_tform1_size);
}

std::string_view MainIconFile() {
    return std::string_view(reinterpret_cast<const char*>(lignoscope_mainicon), lignoscope_mainicon_size);
}
