// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A private profile an office has started on and ended cleanly, kept per office version
// ("<base>-7.4") for the next private profiles to start as its copy: an office's first start
// on a new profile does work it never repeats.
class ProfileTemplate
{
public:
    ProfileTemplate(QString base, QString soffice);

    // The installed office's major.minor version ("7.4"); "" when it does not say. The
    // start program is asked once per process and the answer kept beside the templates of
    // `base` (when given) while the program and its binary are the ones that gave it: asking
    // starts an office, most of a second of every run's start.
    static QString officeVersion(const QString& soffice, const QString& base = {});
    // Makes a profile folder start with the office's version recorded, as any profile has
    // after its first start: without it the office runs its graphics self-test at every
    // start of the profile, most of the time a start takes.
    static void recordVersion(const QString& profileDir, const QString& soffice,
                              const QString& base = {});

    // Whether a template is kept for this office version.
    bool exists() const;
    // Fills a profile folder that holds no profile yet from the template, when there is one.
    void copyInto(const QString& profileDir) const;
    // Keeps a profile as the template, unless there is one already.
    void keep(const QString& profileDir) const;

private:
    QString folder() const;

    QString m_base;
    QString m_soffice;
};
