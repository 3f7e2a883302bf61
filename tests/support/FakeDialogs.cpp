// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeDialogs.h"

// Plays the user's part in tests: a dialog call is first appended to shown, and one that wants an
// answer then takes it from the front of its own queue. An empty queue acts like a user who
// declines, with No or an empty text. Tests fill the queues before the code runs and read shown,
// or the lists filtered from it, afterwards.
void FakeDialogs::message(const QString& title, const QString& text, MessageStyle style)
{
    shown.push_back({QStringLiteral("message"), title, text, style, {}});
    // Runs after the entry is stored, so the callback already finds this message in shown.
    if (onMessage)
        onMessage();
}

bool FakeDialogs::askYesNo(const QString& title, const QString& text)
{
    shown.push_back({QStringLiteral("question"), title, text, MessageStyle::Plain, {}});
    if (yesNoAnswers.empty())
        return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

QString FakeDialogs::inputBox(const QString& title, const QString& prompt,
                              const QString& defaultAnswer)
{
    shown.push_back({QStringLiteral("input"), title, prompt, MessageStyle::Plain, defaultAnswer});
    if (inputAnswers.empty())
        return QString();
    const QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

void FakeDialogs::showOpen(OpenFileRequest& request)
{
    shown.push_back(
        {QStringLiteral("open"), request.dialogTitle, request.filter, MessageStyle::Plain, {}});
    // Copied before fileName is overwritten below, so it keeps what the caller passed in.
    lastOpenRequest = request;
    QString answer;
    if (!openAnswers.empty()) {
        // A copy, taken off the queue before it runs: if it throws, the answer is used up and
        // request.fileName keeps its old value.
        auto play = openAnswers.front();
        openAnswers.pop_front();
        answer = play();
    }
    request.fileName = answer;
}

QString FakeDialogs::browseForFolder(const QString& title, const QString& startFolder)
{
    shown.push_back({QStringLiteral("folder"), title, startFolder, MessageStyle::Plain, {}});
    if (folderAnswers.empty())
        return QString();
    const QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

QStringList FakeDialogs::messages() const
{
    QStringList texts;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message"))
            texts << s.text;
    return texts;
}

QStringList FakeDialogs::errorReports() const
{
    QStringList texts;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message") && s.title == QLatin1String("Application Error"))
            texts << s.text;
    return texts;
}
