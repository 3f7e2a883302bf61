// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/implbase1.hxx>

#include "run/Problem.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

// Answers every question the office asks while it loads one source, the way the merge
// needs it answered and never by waiting for a person:
//
//   question                                   answer
//   text-import options (.csv, .tsv, text)     the file's own encoding and separator
//   password                                   refused: "password-protected"
//   repair a damaged package                   declined: "damaged (open it in the
//                                              office to repair it)"
//   document locked by somebody else           open it read-only (the merge only reads);
//                                              refused as "locked" where that is not offered
//   warning while reading (data cut off, ...)  go on; the office's text is kept as a warning
//   error while reading                        refused, with the office's own text
//   no filter for the format                   refused: "not a format the office can read"
//   anything else                              refused, with the office's own text
//
// The office calls it on a thread of the bridge while the load call waits.
class LoadInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler>
{
public:
    LoadInteractionHandler(const css::uno::Reference<css::uno::XComponentContext>& context,
                           QString path);

    void SAL_CALL
    handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;

    struct Refusal
    {
        Problem::Kind kind;
        QString why;
    };
    // Why the office could not open the file, from the first question refused; none when
    // nothing was refused.
    std::optional<Refusal> refusal() const;
    // What the office warned about while it went on reading, in its own words.
    QStringList warnings() const;

private:
    QString officeText(const css::uno::Reference<css::task::XInteractionRequest>& request) const;

    css::uno::Reference<css::uno::XComponentContext> m_context;
    QString m_path;
    mutable std::mutex m_mutex;
    std::optional<Refusal> m_refusal;
    QStringList m_warnings;
};
