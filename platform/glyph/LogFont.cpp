/*
 * Moves a face name between the fixed 32-byte field and std::string, bounding the search and the
 * copy by the field's size.
 */
#include "LogFont.h"

#include <algorithm>
#include <cstring>

std::string FaceNameOf(const LOGFONT& lf) {
    const char* end = std::find(lf.lfFaceName, lf.lfFaceName + sizeof lf.lfFaceName, '\0');
    return std::string(lf.lfFaceName, end);
}

void SetFaceName(LOGFONT& lf, const std::string& name) {
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, name.data(), std::min(name.size(), sizeof lf.lfFaceName - 1));
}
