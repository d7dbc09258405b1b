/*
 * Runs the plugin editor in a real foreground window and checks how pop-ups react when the editor
 * is resized or closed. SetUp builds and shows the editor; TearDown closes it through closeEditor
 * and then closes any modal still open, and closeEditor can also be called mid-test because it
 * does nothing once the editor is gone. Menus and the About box opened by this editor must close
 * without making a choice, while another editor's About box and an alert question this editor did
 * not open must stay up unanswered. Each step that opens, resizes or closes is followed by
 * pumpMessages so the asynchronous work has run before the check.
 */
#include <gtest/gtest.h>

#include "editor/PavloreCorvanthilAudioProcessorEditor.h"
#include "plugin/ScopedProductRoots.h"
#include "EditorTestSupport.h"


namespace
{
using Editor = PavloreCorvanthilAudioProcessorEditor;


using EditorTestSupport::findModal;
using EditorTestSupport::pumpMessages;
juce::Component* findMenu() { return EditorTestSupport::findOpenMenu(); }

/** The editor in a real window, as a host shows it. */
class EditorModalTest : public ::testing::Test
{
protected:
    // Declared before the processor, so it is built first and destroyed last.
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    std::unique_ptr<Editor> editor;

    void SetUp() override
    {
        editor = std::make_unique<Editor> (processor);
        editor->setTopLeftPosition (50, 50);
        // A failed assertion here stops the test before its body runs.
        ASSERT_TRUE (EditorTestSupport::showInForeground (*editor));
    }

    void TearDown() override
    {
        closeEditor();
        EditorTestSupport::closeAllModals();
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            // The processor is told its editor is going before the editor is destroyed, as the
            // host does.
            processor.editorBeingDeleted (editor.get());
            editor.reset();
            // Lets the closing of any pop-up tied to the editor run before the test checks for it.
            pumpMessages();
        }
    }

    /** A yes/no question of the kind the top bar asks before overwriting a
        preset; it records every answer it is given. */
    std::vector<int> askQuestion()
    {
        // A fresh vector for each question; the callback holds its own shared pointer to it, so it
        // stays valid whenever the answer arrives.
        answers = std::make_shared<std::vector<int>>();
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                          .withTitle ("Overwrite?")
                                          .withMessage ("Overwrite the preset?")
                                          .withButton ("YES")
                                          .withButton ("NO"),
                                      [a = answers] (int result) { a->push_back (result); });
        pumpMessages();
        // Returns a copy taken after pumping, so it holds only answers already given.
        return *answers;
    }

    static juce::Component* findQuestion()
    {
        return findModal ([] (juce::Component& c) { return dynamic_cast<juce::AlertWindow*> (&c) != nullptr; });
    }

    std::shared_ptr<std::vector<int>> answers;
};

TEST_F (EditorModalTest, ResizeClosesTheEditorsOwnMenuWithoutAChoice)
{
    int writes = 0;
    // Counts every value write, so a menu closed by the resize must leave this at zero.
    editor->scaleKnob_->onValueChange = [&] { ++writes; };
    editor->scaleKnob_->showNameMenu();
    pumpMessages();
    ASSERT_NE (findMenu(), nullptr);

    editor->setSize (750, 919);
    pumpMessages();

    EXPECT_EQ (findMenu(), nullptr);
    EXPECT_EQ (writes, 0);
    // The knob still shows its first position; the dismissed menu chose nothing.
    EXPECT_EQ (editor->scaleKnob_->getCurrentIndex(), 0);
}

TEST_F (EditorModalTest, ResizeClosesTheTopMenu)
{
    editor->topPanel_->presetMenu_->showTopMenu();
    pumpMessages();
    ASSERT_NE (findMenu(), nullptr);

    editor->setSize (1060, 1300);
    pumpMessages();

    EXPECT_EQ (findMenu(), nullptr);
    // The top menu offers sizes, so the width must be the one set here, not one applied by the
    // closing menu.
    EXPECT_EQ (editor->getWidth(), 1060) << "the dismissed menu chose no size of its own";
}

TEST_F (EditorModalTest, ResizeAndCloseEndTheEditorsAboutBox)
{
    const auto findAbout = []
    {
        return findModal ([] (juce::Component& c) { return dynamic_cast<Zorvan::Pavlore::About::DialogWindow*> (&c) != nullptr; });
    };

    Zorvan::Pavlore::About::showAboutBox (editor.get(), false);
    pumpMessages();
    ASSERT_NE (findAbout(), nullptr);

    editor->setSize (750, 919);
    pumpMessages();
    EXPECT_EQ (findAbout(), nullptr) << "the box is sized for the old scale";

    Zorvan::Pavlore::About::showAboutBox (editor.get(), false);
    pumpMessages();
    ASSERT_NE (findAbout(), nullptr);

    closeEditor();
    EXPECT_EQ (findAbout(), nullptr) << "the box must not outlive the editor it reads";
}

TEST_F (EditorModalTest, AnotherEditorsAboutBoxStaysOpen)
{
    // This editor stays off screen, so its resize moves no window focus (the
    // box closes itself when it loses the focus).
    editor->removeFromDesktop();
    PavloreCorvanthilAudioProcessor otherProcessor;
    auto other = std::make_unique<Editor> (otherProcessor);
    Zorvan::Pavlore::About::showAboutBox (other.get(), false);
    pumpMessages();
    ASSERT_NE (findModal ([] (juce::Component& c) { return dynamic_cast<Zorvan::Pavlore::About::DialogWindow*> (&c) != nullptr; }),
               nullptr);

    editor->setSize (375, 460);
    pumpMessages();

    EXPECT_NE (findModal ([] (juce::Component& c) { return dynamic_cast<Zorvan::Pavlore::About::DialogWindow*> (&c) != nullptr; }),
               nullptr);

    // The second editor is torn down in the same order closeEditor uses.
    otherProcessor.editorBeingDeleted (other.get());
    other.reset();
    pumpMessages();
}

TEST_F (EditorModalTest, ResizeAndCloseNeverAnswerSomeoneElsesQuestion)
{
    askQuestion();
    ASSERT_NE (findQuestion(), nullptr);

    editor->setSize (375, 460);
    pumpMessages();
    EXPECT_NE (findQuestion(), nullptr) << "a resize must not dismiss the question";
    // No answer has been recorded, so neither YES nor NO was pressed on the question's behalf.
    EXPECT_TRUE (answers->empty());

    closeEditor();
    EXPECT_NE (findQuestion(), nullptr) << "closing the editor must not answer the question either";
    EXPECT_TRUE (answers->empty());
}

TEST_F (EditorModalTest, ClosingTheEditorWithItsMenuOpenIsSafe)
{
    editor->harmony2NoteKnob_->showNameMenu();
    pumpMessages();
    ASSERT_NE (findMenu(), nullptr);

    closeEditor();

    // The menu is gone with the editor, and the test ends without touching the deleted editor.
    EXPECT_EQ (findMenu(), nullptr);
}
} // namespace
