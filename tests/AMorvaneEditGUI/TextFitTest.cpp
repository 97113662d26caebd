// Every text of the editor's window and of its dialogs fits its control in the font the
// control really has; only a machine's own long texts may instead end in an ellipsis.
#include "PanelTestSupport.h"

#include "DialogScript.h"
#include "ShownTexts.h"
#include "resource.h"

namespace
{
enum class Texts
{
    Ordinary,
    Long,
};

struct Scene
{
    const char *title;
    const char *dll;  // loaded before the texts are measured; null for none
    Texts texts;
};

// Scenes without a machine come first: nothing unloads one.
const Scene kNoMachine = {"no machine", nullptr, Texts::Ordinary};
const Scene kMachine = {"a machine", "Attrs.dll", Texts::Ordinary};
const Scene kFlags = {"a machine with flags", "Flags3.dll", Texts::Ordinary};
const Scene kLongTexts = {"a machine of long texts", "LongTexts.dll", Texts::Long};

// The longest mapping texts: channel 16, with note 120 ("C 10") where the parameter takes a note.
const InputMapEntry kLongestMapping = {15, 120, 1, {}};

int ellipsisedTexts(const TextSurvey &survey)
{
    int count = 0;
    for (const ShownText &shown : survey.texts)
        count += !shown.fits() && shown.endsInEllipsis();
    return count;
}

void expectTextsFit(const TextSurvey &survey, Texts texts)
{
    EXPECT_FALSE(survey.texts.empty()) << "no text was measured";
    for (const std::string &control : survey.unmeasured)
        ADD_FAILURE() << "no rule to measure " << control;
    for (const ShownText &shown : survey.texts)
    {
        bool mayEndInEllipsis = texts == Texts::Long && shown.endsInEllipsis();
        if (!shown.fits() && !mayEndInEllipsis)
            ADD_FAILURE() << "clipped: " << describeText(shown);
    }
}

// The scene of long texts is only worth its name when some text did not fit.
void expectSomeEllipsised(const TextSurvey &survey, const Scene &scene)
{
    if (scene.texts == Texts::Long)
    {
        EXPECT_GT(ellipsisedTexts(survey), 0) << "the machine's long texts were not shown";
    }
}

class TextFitTest : public PanelTest
{
protected:
    bool openEditor()
    {
        std::string hostile = std::string(kInstrument ? "HostileGen" : "HostileEff") + "LongTexts.dll";
        if (!makeCatalogue({{probeMachine("Attrs"), kMachine.dll},
                            {probeMachine("Flags3"), kFlags.dll},
                            {hostile, kLongTexts.dll}}))
            return false;
        m_pInstance.reset(new EditorInstance());
        return m_pInstance->open();
    }

    bool enter(const Scene &scene)
    {
        if (!scene.dll)
            return !plugin()->isLoaded();
        if (!loadFromList(*m_pInstance, scene.dll) || !plugin()->isLoaded())
            return false;
        for (int i = 0; i < plugin()->getNumMachineParameters() && i < kInputMapSize; ++i)
        {
            plugin()->getInputMap()[i] = kLongestMapping;
            editor()->UpdateMapText(i);
        }
        return true;
    }

    TextSurvey surveyFromCommandBar(int buttonId, const char *caption, int closingId)
    {
        TextSurvey survey;
        EXPECT_TRUE(runFromCommandBar(*m_pInstance, buttonId, caption, [&](HWND dialog) {
            survey = surveyTexts(dialog);
            sendClick(dialog, closingId);
        }));
        return survey;
    }

    TextSurvey surveyMapping(int index)
    {
        TextSurvey survey;
        DialogScript driver("Mapping", [&](HWND dialog) {
            survey = surveyTexts(dialog);
            sendClick(dialog, IDCANCEL);
        });
        rightClick(mapField(index));
        EXPECT_TRUE(driver.finish());
        EXPECT_EQ(driver.problem(), "");
        return survey;
    }
};
} // namespace

TEST_F(TextFitTest, TheEditorWindowsTextsFit)
{
    ASSERT_TRUE(openEditor());
    for (const Scene &scene : {kNoMachine, kMachine, kLongTexts})
    {
        SCOPED_TRACE(scene.title);
        ASSERT_TRUE(enter(scene));
        TextSurvey survey = surveyTexts(mainWindow());
        expectTextsFit(survey, scene.texts);
        expectSomeEllipsised(survey, scene);
    }
    m_pInstance->close();
}

TEST_F(TextFitTest, TheAboutDialogsTextsFit)
{
    ASSERT_TRUE(openEditor());
    // The longest timing texts: what the adapter says when it assumes the tempo.
    m_pInstance->host.settings().provideTimeInfo = false;
    for (const Scene &scene : {kNoMachine, kMachine, kFlags, kLongTexts})
    {
        SCOPED_TRACE(scene.title);
        ASSERT_TRUE(enter(scene));
        TextSurvey survey = surveyFromCommandBar(AMRVEditor::kAboutId, "About...", IDOK);
        expectTextsFit(survey, scene.texts);
        expectSomeEllipsised(survey, scene);
    }
    m_pInstance->close();
}

TEST_F(TextFitTest, TheAttributesDialogsTextsFit)
{
    ASSERT_TRUE(openEditor());
    for (const Scene &scene : {kMachine, kLongTexts})
    {
        SCOPED_TRACE(scene.title);
        ASSERT_TRUE(enter(scene));
        TextSurvey survey = surveyFromCommandBar(AMRVEditor::kAttributesId, "Attributes", IDCANCEL);
        expectTextsFit(survey, scene.texts);
        expectSomeEllipsised(survey, scene);
    }
    m_pInstance->close();
}

// The machine's texts show only in the caption, which is no control's.
TEST_F(TextFitTest, TheMappingDialogsTextsFit)
{
    ASSERT_TRUE(openEditor());
    for (const Scene &scene : {kMachine, kLongTexts})
    {
        SCOPED_TRACE(scene.title);
        ASSERT_TRUE(enter(scene));
        expectTextsFit(surveyMapping(0), scene.texts);
    }
    m_pInstance->close();
}
