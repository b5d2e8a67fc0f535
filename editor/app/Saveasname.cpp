#include "Saveasname.h"

#include "Recentfiles.h"

namespace {
const char* const kExtensions[] = {"cif", "gds", "dxf"};

// Index of the extension's '.', or npos.
std::size_t ExtensionDot(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}
}  // namespace

int SaveAsTypeOfName(const std::string& name, int lastType) {
    const std::size_t dot = ExtensionDot(name);
    if (dot == std::string::npos) return lastType;
    const std::string ext = name.substr(dot + 1);
    for (int i = 0; i < 3; ++i)
        if (SameNameIgnoringCase(ext, kExtensions[i])) return i + 1;
    return lastType;
}

std::string SwapSaveAsExtension(const std::string& name, int type) {
    if (type < 1 || type > 3) return name;
    const std::size_t dot = ExtensionDot(name);
    if (dot == std::string::npos) return name;
    return name.substr(0, dot + 1) + kExtensions[type - 1];
}
