// What can be known of a machine DLL before it is loaded, from its file alone: is it a 32-bit
// DLL, one of our own plug-ins, does it export GetInfo, and can every DLL it imports be found
// as Buzz would find it, Buzz's DSP library and each of its functions included.
#pragma once

#include "MachineProblem.h"
#include "PeFile.h"

// Buzz's DSP library as the loading side has it: machines that import dsplib.dll get the one
// already loaded.
class CDsplibFacts
{
public:
    virtual ~CDsplibFacts() = default;
    virtual bool isLoaded() const = 0;
    virtual bool exports(const char *decoratedName) const = 0;
    // "dsplib.dll, Buzz's DSP library, which is neither at ... nor ...".
    virtual void describeMissing(char *text, int size) const = 0;
    virtual void loadedPath(char *text, int size) const = 0;
};

// The first kMaxPeFileBytes of the file, read; false when it cannot be read.
bool readPeFile(const char *path, PeFacts &facts);

// Our plug-ins' files, whatever a user renamed them to after the product's name.
bool isOurPluginName(const char *fileName);

// False with the reason in `problem` for a file that cannot be a machine this plug-in loads.
bool checkMachineFile(const char *path, const char *buzzFolder, const CDsplibFacts &dsplib,
                      CMachineProblem &problem);
