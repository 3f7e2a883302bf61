// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WarmOffice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The runs of this program keep their temporary files, and the warm office they share, in
// a folder of their own: never the one a user's runs (or another test program) left, and
// nothing of it stays once the last test has run.
class OwnTemporaryFolder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_folder->isValid());
        qputenv("TMPDIR", m_folder->path().toUtf8());
    }
    void TearDown() override
    {
        QString why;
        const QString warm = WarmOffice::folder(&why, false);
        if (!warm.isEmpty())
            WarmOffice::endIdle(warm);
        // The folder itself goes with this object, after the shared test office has ended.
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

[[maybe_unused]] ::testing::Environment* const ownTemporaryFolder =
    ::testing::AddGlobalTestEnvironment(new OwnTemporaryFolder);

} // namespace
