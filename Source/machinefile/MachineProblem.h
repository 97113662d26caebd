// Why a DLL in a Gear folder is no machine this plug-in can load, in the words the user reads
// wherever the DLL shows: the editor's list, its load message, a restore's message, our host's
// output and the sweep's report.
#pragma once

#include "ProductNames.h"

#include <windows.h>

struct PeFacts;

enum class MachineProblemKind
{
    None,
    Unreadable,
    NotModule,
    Truncated,
    Damaged,
    NotDll,
    SixtyFourBit,
    OtherProcessor,
    OurPlugin,
    NoGetInfo,
    MissingDll,
    NoDsplib,
    MissingDsplibFunction,
    LoadFailed,
    NullInfo,
    WrongType,
    NoCreateMachine,
    NullMachine,
    Faulted,
};

class CMachineProblem
{
public:
    static constexpr int kTextSize = 1024;

    CMachineProblem();

    bool isNone() const { return m_eKind == MachineProblemKind::None; }
    MachineProblemKind kind() const { return m_eKind; }
    // "" when there is none.
    const char *text() const { return m_szText; }
    void clear();

    // The file's name in each text is the last part of `path`.
    void setUnreadable(const char *path);
    // What the headers say when they are no 32-bit DLL: false when they are one.
    bool setFromShape(const char *path, const PeFacts &facts);
    void setOurPlugin(const char *path);
    void setNoGetInfo(const char *path);
    // Where Buzz's loader looked, for a DLL found nowhere; the text says what the known runtimes
    // are and where a Buzz installation keeps them.
    void setMissingDll(const char *path, const char *dllName, const char *buzzFolder);
    // `where`: the DSP library's own account of where it was looked for.
    void setNoDsplib(const char *path, const char *where);
    void setMissingDsplibFunction(const char *path, const char *decoratedName, const char *dsplibPath);
    void setLoadFailed(const char *path, DWORD error);
    void setNullInfo(const char *path);
    // A generator in the effect, or an effect in the instrument.
    void setWrongType(const char *path, bool generator);
    void setNoCreateMachine(const char *path);
    void setNullMachine(const char *path);
    // The DLL's code faulted while it was looked at or created: `description` says how.
    void setFaulted(const char *description);

private:
    void set(MachineProblemKind kind, const char *format, ...);

    MachineProblemKind m_eKind;
    char m_szText[kTextSize];
};

// The readable part of an MSVC-decorated name ("DSP_BW_Reset" of "?DSP_BW_Reset@@YIX..."); the
// name itself when it is not decorated. Bounded by `size`.
void readableFunctionName(const char *decoratedName, char *text, int size);

// The last part of a path: the file's name as every text says it.
const char *fileNameOf(const char *path);

// "Microsoft's MFC runtime", "Microsoft's C runtime", ...; null for a DLL of no known runtime.
const char *runtimeDescription(const char *dllName);
