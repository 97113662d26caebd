// A small generator for the demo: one voice reading the host's oscillator tables, with an
// attack and decay envelope and a one-pole low-pass. Built like users' machines (MSVC's
// binary interface), so it shows what a real machine hears and plays.
#include "MachineInterface.h"

namespace
{
const CMachineParameter s_wave = {pt_byte, "Wave", "Waveform (0 sine, 1 saw, 2 pulse, 3 triangle)", 0, 3, 0xFF,
                                  MPF_STATE, 1};
const CMachineParameter s_attack = {pt_byte, "Attack", "Attack in ms (0-FE)", 0, 0xFE, 0xFF, MPF_STATE, 5};
const CMachineParameter s_decay = {pt_byte, "Decay", "Decay (0-FE: 50 ms to 4 s)", 0, 0xFE, 0xFF, MPF_STATE, 0x80};
const CMachineParameter s_cutoff = {pt_byte, "Cutoff", "Low-pass (0-FE)", 0, 0xFE, 0xFF, MPF_STATE, 0xC0};
const CMachineParameter s_volume = {pt_byte, "Volume", "Volume (0-FE)", 0, 0xFE, 0xFF, MPF_STATE, 0xA0};
const CMachineParameter s_note = {pt_note, "Note", "Note", NOTE_MIN, NOTE_MAX, NOTE_NO, 0, 0};
const CMachineParameter *s_parameters[] = {&s_wave, &s_attack, &s_decay, &s_cutoff, &s_volume, &s_note};

const CMachineInfo s_info = {
    MT_GENERATOR, 15, 0, 1, 1, 5, 1, s_parameters, 0, nullptr,
    "Quarnel Demo Synth", "DemoSynth", "Quarnel", nullptr, nullptr,
};

#pragma pack(push, 1)
struct Globals
{
    uint8_t wave, attack, decay, cutoff, volume;
};
struct Track
{
    uint8_t note;
};
#pragma pack(pop)

// 2^(k/12) for the twelve semitones above A.
const double kSemitone[12] = {1.0,          1.0594630944, 1.1224620483, 1.1892071150, 1.2599210499, 1.3348398542,
                              1.4142135624, 1.4983070769, 1.5874010520, 1.6817928305, 1.7817974363, 1.8877486254};

// A Buzz note value (octave * 16 + semitone + 1) as a frequency. A 5 is 440 Hz, so that MIDI
// note 69 (which the adapter plays as A 5) sounds at concert pitch.
double noteFrequency(int note)
{
    int semitones = ((note >> 4) * 12 + (note & 15) - 1) - (5 * 12 + 9);
    double frequency = 440.0;
    for (; semitones >= 12; semitones -= 12)
        frequency *= 2.0;
    for (; semitones < 0; semitones += 12)
        frequency *= 0.5;
    return frequency * kSemitone[semitones];
}
} // namespace

class DemoSynth : public CMachineInterface
{
public:
    DemoSynth()
    {
        GlobalVals = &m_globals;
        TrackVals = &m_track;
        AttrVals = nullptr;
    }

    void Tick() override
    {
        readGlobals();
        if (m_track.note == NOTE_OFF)
            m_nStage = Release;
        else if (m_track.note != NOTE_NO)
            startNote(m_track.note);
    }

    bool Work(float *psamples, int numsamples, int mode) override
    {
        if (m_nStage == Silent)
            return false;
        const short *table = pCB->GetOscillatorTable(m_nWave);
        for (int i = 0; i < numsamples; ++i)
            psamples[i] = nextSample(table);
        return true;
    }

private:
    enum Stage
    {
        Silent,
        Attack,
        Decay,
        Release
    };

    void readGlobals()
    {
        if (m_globals.wave != 0xFF)
            m_nWave = m_globals.wave;
        if (m_globals.attack != 0xFF)
            m_nAttackMs = m_globals.attack;
        if (m_globals.decay != 0xFF)
            m_nDecay = m_globals.decay;
        if (m_globals.cutoff != 0xFF)
            m_fCutoff = 0.02f + 0.95f * (float)m_globals.cutoff / 254.0f;
        if (m_globals.volume != 0xFF)
            m_fVolume = (float)m_globals.volume / 254.0f;
    }

    void startNote(int note)
    {
        double rate = pMasterInfo->SamplesPerSec > 0 ? pMasterInfo->SamplesPerSec : 44100;
        m_dStep = noteFrequency(note) / rate;  // periods per sample
        m_nLevel = 0;
        // The level whose period is no longer than the note's, so the table stays band-limited.
        for (double samples = rate / noteFrequency(note); m_nLevel < 10 && (2048 >> m_nLevel) > samples;)
            ++m_nLevel;
        int attackSamples = (int)(rate * m_nAttackMs / 1000.0) + 1;
        m_fAttackStep = 1.0f / (float)attackSamples;
        // Decay from 50 ms to about 4 s down to -80 dB: (1 - 9.21 / n) ^ n is close to e^-9.21.
        double decaySeconds = 0.05 + 4.0 * (m_nDecay / 254.0) * (m_nDecay / 254.0);
        m_fDecay = (float)(1.0 - 9.21 / (decaySeconds * rate));
        m_nStage = Attack;
    }

    float nextSample(const short *table)
    {
        int length = 2048 >> m_nLevel;
        int start = 4096 - (4096 >> m_nLevel);
        float raw = table[start + (int)(m_dPhase * length) % length];
        m_dPhase += m_dStep;
        if (m_dPhase >= 1.0)
            m_dPhase -= 1.0;
        m_fLow += m_fCutoff * (raw - m_fLow);
        return m_fLow * envelope() * m_fVolume;
    }

    float envelope()
    {
        if (m_nStage == Attack && (m_fLevel += m_fAttackStep) >= 1.0f)
        {
            m_fLevel = 1.0f;
            m_nStage = Decay;
        }
        else if (m_nStage == Decay)
            m_fLevel *= m_fDecay;
        else if (m_nStage == Release)
            m_fLevel *= 0.999f;
        if (m_nStage != Attack && m_fLevel < 0.0001f)
        {
            m_fLevel = 0.0f;
            m_nStage = Silent;
        }
        return m_fLevel;
    }

    Globals m_globals = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Track m_track = {NOTE_NO};
    int m_nWave = 1;
    int m_nAttackMs = 5;
    int m_nDecay = 0x60;
    float m_fDecay = 0.9999f;
    float m_fCutoff = 0.8f;
    float m_fVolume = 0.6f;
    Stage m_nStage = Silent;
    double m_dPhase = 0.0;
    double m_dStep = 0.0;
    int m_nLevel = 0;
    float m_fAttackStep = 0.01f;
    float m_fLevel = 0.0f;
    float m_fLow = 0.0f;
};

extern "C" {
__declspec(dllexport) const CMachineInfo *__cdecl GetInfo()
{
    return &s_info;
}

__declspec(dllexport) CMachineInterface *__cdecl CreateMachine()
{
    return new DemoSynth;
}
}
