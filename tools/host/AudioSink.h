// Where rendered audio goes, one block at a time.
#pragma once

#include <vector>

class CAudioSink
{
public:
    virtual ~CAudioSink() {}
    // Both pointers must give at least frames samples, one channel each.
    virtual bool write(const float *left, const float *right, int frames) = 0;
};

// Copies each block onto the end of its channel, so the caller may reuse its buffers once write()
// returns.
class CMemorySink : public CAudioSink
{
public:
    bool write(const float *leftIn, const float *rightIn, int frames) override
    {
        left.insert(left.end(), leftIn, leftIn + frames);
        right.insert(right.end(), rightIn, rightIn + frames);
        return true;
    }

    std::vector<float> left, right;
};
