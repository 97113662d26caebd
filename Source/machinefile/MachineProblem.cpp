/*
 * Turns the reason a DLL is refused into a kind and one sentence for the user. The setters prepare
 * their arguments and hand them to set(), which overwrites the earlier kind and text, so the
 * object holds the latest problem only. The sentence is formatted into the object's own fixed
 * buffer, and the strings passed in need not outlive the call. The free functions supply the
 * wording: the file's name, a function's readable name and what a runtime DLL is.
 */
#include "MachineProblem.h"

#include "PeFile.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// `name` is `prefix`, case aside, followed by a digit.
bool isNumbered(const char *name, const char *prefix)
{
    // `prefix` must be in capitals, since only `name` is raised. A name shorter than the prefix
    // fails at its terminator, so nothing past its end is read. With "MFC", "mfc42.dll" matches
    // and "mfcfoo.dll" does not.
    const size_t length = std::strlen(prefix);
    for (size_t i = 0; i < length; ++i)
        if (std::toupper((unsigned char)name[i]) != prefix[i])
            return false;
    return std::isdigit((unsigned char)name[length]) != 0;
}

bool isNamed(const char *name, const char *base)
{
    const size_t length = std::strlen(base);
    // Matches the bare name or the name with ".dll", case aside: for "MSVCRT", "msvcrt.dll" does
    // and "msvcrtd.dll" does not. The prefix test comes first because it proves that name[length]
    // lies within the string.
    return _strnicmp(name, base, length) == 0 && (name[length] == '\0' || _stricmp(name + length, ".dll") == 0);
}
} // namespace

const char *fileNameOf(const char *path)
{
    // The result points into `path`, or at a literal for null, so it is valid only as long as
    // `path` is. A path that ends in a slash gives "".
    if (!path)
        return "";
    const char *name = path;
    for (const char *at = path; *at; ++at)
        if (*at == '\\' || *at == '/')
            name = at + 1;
    return name;
}

CMachineProblem::CMachineProblem() : m_eKind(MachineProblemKind::None), m_szText() {}

void CMachineProblem::clear()
{
    m_eKind = MachineProblemKind::None;
    m_szText[0] = '\0';
}

void CMachineProblem::set(MachineProblemKind kind, const char *format, ...)
{
    // The kind is set before the text is formatted, so it stands even when formatting fails. A
    // text longer than 1023 characters is cut and still terminated. No argument may point into
    // m_szText, which is written while the arguments are read.
    m_eKind = kind;
    va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(m_szText, sizeof(m_szText), format, arguments);
    va_end(arguments);
    if (written < 0)
        m_szText[0] = '\0';
}

// `path` may be null, as it can be from checkMachineFile: the name is then empty.
void CMachineProblem::setUnreadable(const char *path)
{
    set(MachineProblemKind::Unreadable, "%s cannot be read: there is no such file, or it is not ours to read",
        fileNameOf(path));
}

bool CMachineProblem::setFromShape(const char *path, const PeFacts &facts)
{
    // The order matters. The shape comes first, because the other facts mean little until the
    // headers were read whole. The 64-bit test comes before the processor test, so an ARM64 DLL
    // with a PE32+ header is reported as 64-bit, while one for 0x1C4 with a 32-bit header is
    // reported as built for ARM. When no case applies, the problem is left as it was.
    const char *name = fileNameOf(path);
    if (facts.shape == PeShape::NotModule)
        set(MachineProblemKind::NotModule, "%s is not a DLL: it is no Windows module at all", name);
    else if (facts.shape == PeShape::Truncated)
        set(MachineProblemKind::Truncated, "%s is cut short: the file ends before the DLL its headers describe does",
            name);
    else if (facts.shape == PeShape::Damaged)
        set(MachineProblemKind::Damaged, "%s is damaged: its headers point outside the file or never end", name);
    else if (facts.is64Bit || facts.machine == kPeMachineAmd64)
        set(MachineProblemKind::SixtyFourBit,
            "%s is a 64-bit DLL: Buzz machines are 32-bit DLLs, and only those load here", name);
    else if (facts.machine != kPeMachineI386)
        set(MachineProblemKind::OtherProcessor,
            "%s is built for %s: Buzz machines are 32-bit x86 DLLs, and only those load here", name,
            machineName(facts.machine));
    else if (!facts.isDll)
        set(MachineProblemKind::NotDll, "%s is a Windows program, not a DLL", name);
    else
        return false;
    return true;
}

void CMachineProblem::setOurPlugin(const char *path)
{
    set(MachineProblemKind::OurPlugin,
        "%s is one of our VST plug-ins (%s or %s), not a Buzz machine: a VST host loads it, and Gear holds Buzz "
        "machines only",
        fileNameOf(path), kInstrumentProductName, kEffectProductName);
}

void CMachineProblem::setNoGetInfo(const char *path)
{
    set(MachineProblemKind::NoGetInfo, "%s exports no GetInfo: it is no Buzz machine", fileNameOf(path));
}

void CMachineProblem::setMissingDll(const char *path, const char *dllName, const char *buzzFolder)
{
    const char *runtime = runtimeDescription(dllName);
    char about[320] = "";
    if (runtime)
        std::snprintf(about, sizeof(about),
                      "; %s is %s, installed with Buzz or by Microsoft's redistributable: a Buzz installation has "
                      "it in Buzz's main folder or in the Windows system folder",
                      dllName, runtime);
    // Without a Buzz folder the three pieces around it are empty strings, which leaves no empty
    // brackets in the sentence. `about` is empty too for a DLL of no known runtime.
    const bool hasBuzz = buzzFolder && *buzzFolder;
    set(MachineProblemKind::MissingDll,
        "%s needs %s, which is neither beside it, nor in Buzz's folder%s%s%s, nor in the Windows system folders, nor "
        "in a folder on PATH%s",
        fileNameOf(path), dllName, hasBuzz ? " (" : "", hasBuzz ? buzzFolder : "", hasBuzz ? ")" : "", about);
}

// `where` finishes the sentence, so it has to begin with the library's name, as describeMissing's
// text does.
void CMachineProblem::setNoDsplib(const char *path, const char *where)
{
    set(MachineProblemKind::NoDsplib, "%s needs %s", fileNameOf(path), where);
}

void CMachineProblem::setMissingDsplibFunction(const char *path, const char *decoratedName, const char *dsplibPath)
{
    // A long readable name is cut to 255 characters here; the decorated name is given beside it.
    char readable[256];
    readableFunctionName(decoratedName, readable, sizeof(readable));
    set(MachineProblemKind::MissingDsplibFunction,
        "%s needs %s (%s) from dsplib.dll, Buzz's DSP library, and the one loaded (%s) does not have it: the machine "
        "was made for another version of Buzz",
        fileNameOf(path), readable, decoratedName, dsplibPath && *dsplibPath ? dsplibPath : "dsplib.dll");
}

void CMachineProblem::setLoadFailed(const char *path, DWORD error)
{
    set(MachineProblemKind::LoadFailed, "cannot load %s (error %lu)", fileNameOf(path), (unsigned long)error);
}

void CMachineProblem::setNullInfo(const char *path)
{
    set(MachineProblemKind::NullInfo, "%s's GetInfo gives nothing: it describes no Buzz machine", fileNameOf(path));
}

// `generator` says what the machine is, and the product named is the one that takes that kind.
void CMachineProblem::setWrongType(const char *path, bool generator)
{
    set(MachineProblemKind::WrongType, "%s is a Buzz %s: load it in %s", fileNameOf(path),
        generator ? "generator" : "effect", generator ? kInstrumentProductName : kEffectProductName);
}

void CMachineProblem::setNoCreateMachine(const char *path)
{
    set(MachineProblemKind::NoCreateMachine, "%s exports no CreateMachine: it is no Buzz machine", fileNameOf(path));
}

void CMachineProblem::setNullMachine(const char *path)
{
    set(MachineProblemKind::NullMachine, "%s's CreateMachine gives no machine", fileNameOf(path));
}

void readableFunctionName(const char *decoratedName, char *text, int size)
{
    if (!text || size <= 0)
        return;
    const char *start = decoratedName ? decoratedName : "";
    size_t length = std::strlen(start);
    if (*start == '?')
    {
        // "?DSP_BW_Reset@@YIX..." gives the 12 characters between "?" and "@@". A class member
        // keeps its class: "?Tick@CFoo@@..." gives "Tick@CFoo". With no "@@", all that follows the
        // "?" is taken.
        const char *end = std::strstr(start + 1, "@@");
        ++start;
        length = end ? (size_t)(end - start) : std::strlen(start);
    }
    // The precision leaves room for the terminator: with a size of 8, at most 7 characters are
    // printed.
    std::snprintf(text, (size_t)size, "%.*s", (int)(length < (size_t)size ? length : (size_t)size - 1), start);
}

const char *runtimeDescription(const char *dllName)
{
    if (!dllName)
        return nullptr;
    if (isNumbered(dllName, "MFC"))
        return "Microsoft's MFC runtime";
    if (isNumbered(dllName, "MSVCP"))
        return "Microsoft's C++ runtime";
    // MSVCRT needs its own tests: in "msvcrt.dll" a "T" follows "MSVCR" where isNumbered wants a
    // digit.
    if (isNamed(dllName, "MSVCRT") || isNumbered(dllName, "MSVCRT") || isNumbered(dllName, "MSVCR") ||
        isNumbered(dllName, "VCRUNTIME") || isNamed(dllName, "UCRTBASE"))
        return "Microsoft's C runtime";
    return nullptr;
}

// The description goes through "%s", so a percent sign in it is printed and not taken as a format.
void CMachineProblem::setFaulted(const char *description)
{
    set(MachineProblemKind::Faulted, "%s", description ? description : "");
}
