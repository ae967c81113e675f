#ifndef EDITOR_TESTSUPPORT_SCRIPTEDPROMPT_H
#define EDITOR_TESTSUPPORT_SCRIPTEDPROMPT_H

#include "editor/prompt/Prompt.h"

#include <deque>
#include <vector>

// A prompt that records every request and answers from a script, put in
// force for its own lifetime. When the script runs out, each further box
// gets its default button, as a user pressing Enter would, and counts as
// unscripted so that a test can tell a box it did not expect.
class ScriptedPrompt : public Prompt {
public:
    ScriptedPrompt() : before(setPrompt(this)) {}
    explicit ScriptedPrompt(std::vector<int> answers) : ScriptedPrompt() {
        for (int a : answers)
            script.push_back(a);
    }
    ~ScriptedPrompt() override { setPrompt(before); }
    ScriptedPrompt(const ScriptedPrompt&) = delete;
    ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

    int show(const PromptRequest& request) override {
        shown.push_back(request);
        if (script.empty()) {
            ++unscripted;
            return defaultPromptAnswer(request.style);
        }
        int answer = script.front();
        script.pop_front();
        return answer;
    }

    void answer(int a) { script.push_back(a); }

    std::vector<PromptRequest> shown;
    std::deque<int> script;
    int unscripted = 0;

private:
    Prompt* before;
};

#endif
