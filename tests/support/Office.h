// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/SourceCheck.h"
#include "platform/OfficeBridge.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

// The one real office a test program shares: a private profile in a temporary folder,
// visible windows (under the X display .ci/run starts), ended after the last test.
class TestOffice
{
public:
    static OfficeBridge& bridge();
    // The checking office the window's runs share, with the tool's own limits.
    static SourceCheck& sourceCheck();
    static css::uno::Reference<css::uno::XComponentContext> context();
    // Closes every document the office holds, so each test starts clean.
    static void closeAllDocuments();
    // The documents the office holds that are spreadsheets without a file (merged ones).
    static std::vector<css::uno::Reference<css::lang::XComponent>> untitledSpreadsheets();
    // Documents loaded from a file, by URL.
    static QStringList openDocumentUrls();
    // The office's recent documents, by URL.
    static QStringList recentDocumentUrls();
    // Kills the office process the hard way, as a crash would.
    static void kill();
    static QString profileFolder();
};
