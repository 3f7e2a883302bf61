// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Office.h"

#include "import/Uno.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QTemporaryDir>

#include <memory>

// Gives the tests one shared office with a private profile, created when first needed and then
// reused. bridge() creates it and sets quorvaneAfterTests to the function that ends it; context()
// connects through it, and the document functions work on what that connection lists as open.
// Function-local statics hold the profile folder, the bridge and the source check.
extern void (*quorvaneAfterTests)();

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;

namespace {

// QTemporaryDir deletes the folder when the program exits, so the office that uses it has to be
// ended before that.
QTemporaryDir& profile()
{
    static QTemporaryDir dir;
    return dir;
}

std::unique_ptr<OfficeBridge>& instance()
{
    static std::unique_ptr<OfficeBridge> bridge;
    return bridge;
}

std::unique_ptr<SourceCheck>& checkInstance()
{
    static std::unique_ptr<SourceCheck> check;
    return check;
}

// Gathers everything into a list first, so callers can close documents without disturbing the
// enumeration. Entries that are not components give a null reference and are left out.
std::vector<Reference<lang::XComponent>> components()
{
    std::vector<Reference<lang::XComponent>> all;
    const Reference<container::XEnumeration> e =
        frame::Desktop::create(TestOffice::context())->getComponents()->createEnumeration();
    while (e->hasMoreElements()) {
        Reference<lang::XComponent> c(e->nextElement(), UNO_QUERY);
        if (c.is())
            all.push_back(c);
    }
    return all;
}

} // namespace

OfficeBridge& TestOffice::bridge()
{
    if (!instance()) {
        // The environment variable counts as soon as it is set, whatever its value.
        instance() = std::make_unique<OfficeBridge>(OfficeOptions::privateOffice(
            profile().path(), qEnvironmentVariableIsSet("QUORVANE_HEADLESS")));
        // The lambda captures nothing, which lets it become a plain function pointer. The check
        // goes first, and the office is terminated before its bridge is destroyed.
        quorvaneAfterTests = [] {
            checkInstance().reset();
            instance()->terminate();
            instance().reset();
        };
    }
    return *instance();
}

SourceCheck& TestOffice::sourceCheck()
{
    bridge(); // ended with the office, after the last test
    if (!checkInstance())
        checkInstance() = std::make_unique<SourceCheck>(SourceCheckLimits::defaults());
    return *checkInstance();
}

QString TestOffice::profileFolder()
{
    return profile().path();
}

Reference<uno::XComponentContext> TestOffice::context()
{
    return bridge().connect();
}

void TestOffice::closeAllDocuments()
{
    for (const auto& c : components()) {
        // The try is inside the loop so that one document that refuses to close does not keep the
        // rest open.
        try {
            Reference<util::XCloseable> closeable(c, UNO_QUERY);
            // Closing with true leaves the duty to close with whoever objects. Components that
            // cannot be closed this way are disposed of.
            if (closeable.is())
                closeable->close(true);
            else
                c->dispose();
        } catch (const uno::Exception&) {
        }
    }
}

// An empty URL marks a document that has not been saved or loaded from a file; the second query
// leaves out other kinds, such as text documents.
std::vector<Reference<lang::XComponent>> TestOffice::untitledSpreadsheets()
{
    std::vector<Reference<lang::XComponent>> found;
    for (const auto& c : components()) {
        Reference<frame::XModel> model(c, UNO_QUERY);
        Reference<sheet::XSpreadsheetDocument> sheets(c, UNO_QUERY);
        if (model.is() && sheets.is() && model->getURL().isEmpty())
            found.push_back(c);
    }
    return found;
}

QStringList TestOffice::openDocumentUrls()
{
    QStringList urls;
    for (const auto& c : components()) {
        Reference<frame::XModel> model(c, UNO_QUERY);
        if (model.is() && !model->getURL().isEmpty())
            urls << Uno::str(model->getURL());
    }
    return urls;
}

// Reads the list from the office's configuration, where the URLs are the names of the entries, so
// no entry has to be opened.
QStringList TestOffice::recentDocumentUrls()
{
    const Reference<lang::XMultiServiceFactory> provider =
        configuration::theDefaultProvider::get(context());
    const beans::NamedValue path(
        rtl::OUString("nodepath"),
        uno::Any(
            rtl::OUString("/org.openoffice.Office.Histories/Histories/"
                          "org.openoffice.Office.Histories:HistoryInfo['PickList']/ItemList")));
    // The service takes its arguments as a sequence of Any, so the named value is wrapped once
    // more.
    const uno::Any pathArgument(path);
    const Reference<container::XNameAccess> items(
        provider->createInstanceWithArguments(
            rtl::OUString("com.sun.star.configuration.ConfigurationAccess"),
            uno::Sequence<uno::Any>(&pathArgument, 1)),
        uno::UNO_QUERY_THROW);
    QStringList urls;
    for (const rtl::OUString& url : items->getElementNames())
        urls << Uno::str(url);
    return urls;
}

// The bridge object stays in place, so the next context() calls connect() on the same one.
void TestOffice::kill()
{
    bridge().kill();
}
