#include "support/FileLocations.h"

#include "platform/Cp932.h"
#include "platform/Files.h"
#include "support/SjisUtil.h"

namespace {

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The folder name as the file system spells it.
std::string FileSystemName(const std::string& name)
{
    return platform::Utf8FromCp932(SafeFolderName(name));
}

}  // namespace

std::string SafeFolderName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t size = KanjiCharSize(name, pos);
        if (size == 1) {
            const char c = name[pos];
            out += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
        } else {
            out.append(name, pos, size);
        }
        pos += size;
    }
    // ".." cannot be part of a double-byte character (trail bytes are 0x40
    // and above), so a byte search is safe here.
    for (std::size_t at = out.find(".."); at != std::string::npos; at = out.find("..", at + 2))
        out.replace(at, 2, "__");
    if (out.empty() || out == ".")
        out = "_";
    return out;
}

std::string GetExePath()
{
    return WithSlash(platform::ProgramFolder());
}

std::string GetTempFolder()
{
    const std::string folder = GetExePath() + "temp/";
    if (!platform::FolderExists(folder))
        platform::MakeFolders(folder);
    return folder;
}

std::string GetDebugWriteFolder(const std::string& name)
{
    const std::string debug = GetExePath() + "debug/";
    const std::string folder = debug + FileSystemName(name) + "/";
    if (!platform::FolderExists(folder))
        platform::MakeFolders(folder);
    return folder;
}

std::string GetDebugReadFolder(const std::string& name)
{
    std::string exe = GetExePath();
    exe.pop_back();   // the trailing "/"
    const std::size_t slash = exe.rfind('/');
    std::string parent;
    if (slash != std::string::npos)
        parent = exe.substr(0, slash + 1);
    else if (exe.empty())
        parent = "/";   // the program folder is the root itself
    // else a relative folder of one level: its parent is the current folder

    return parent + "Debug/Debug_" + FileSystemName(name) + "/";
}
