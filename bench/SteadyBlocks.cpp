/*
 * Drives the effect through its own function pointers with one event block, built before the loop
 * and replayed in each round.
 */
#include "SteadyBlocks.h"

#include "EventBlock.h"

#include <windows.h>

void runSteadyBlocks(AEffect *effect, CHostBuffers &buffers, int blockSize, int blocks, unsigned pauseMs)
{
    std::vector<HostEvent> events = {noteOn(0, 0, 127, 100), noteOn(8, 0, 60, 100), noteOff(16, 0, 60)};
    CEventBlock block;
    block.assign(events.data(), events.size(), 0);
    for (int b = 0; b < blocks; ++b)
    {
        // A pause of 0 skips Sleep altogether, since even Sleep(0) is a system call.
        if (pauseMs)
            Sleep(pauseMs);
        effect->dispatcher(effect, effProcessEvents, 0, 0, block.events(), 0.0f);
        // The value cycles through 0.00 to 0.99, so block 250 sets 0.50.
        effect->setParameter(effect, 0, (float)(b % 100) / 100.0f);
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), blockSize);
        effect->process(effect, buffers.inputs(), buffers.outputs(), blockSize);
        // The effect's downmix grows the left input; start every block from the same signal.
        buffers.restoreInputs();
    }
}
