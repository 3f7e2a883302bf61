// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunReport.h"

#include "import/MergeTarget.h"
#include "import/Uno.h"

#include <com/sun/star/container/XNamed.hpp>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <map>

#include <unistd.h>

namespace {

// Gathers what happened to each listed file during a run and writes it as one JSON record. The
// constructor makes an entry for each file in list order; the reporting methods then fill the
// entries under m_lock, finding them by index or by path. told turns a problem into message lines,
// flags and a first reason, and fileRecord later derives the file's status from those and from the
// blocks that landed. write joins the run's record and the files' records and places the report
// through OutputFolder.
QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// The file as it is on disk now: what a script compares with what it meant to merge.
void describeFile(const QString& path, QJsonObject& record)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist, so a missing one is given by its
    // absolute path.
    record[QStringLiteral("resolved")] =
        info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    QFile file(path);
    // A folder, a missing file or one that cannot be read gets nulls, so the three keys are
    // present either way.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        record[QStringLiteral("size")] = QJsonValue::Null;
        record[QStringLiteral("modified")] = QJsonValue::Null;
        record[QStringLiteral("sha256")] = QJsonValue::Null;
        return;
    }
    // JSON numbers here are doubles, which hold whole sizes exactly up to 2^53 bytes.
    record[QStringLiteral("size")] = double(info.size());
    record[QStringLiteral("modified")] = timeText(info.lastModified());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    record[QStringLiteral("sha256")] = QString::fromLatin1(hash.result().toHex());
}

// The name the office gives a result sheet now, once the document is whole.
QString resultSheetName(const MergeTarget& target, size_t index)
{
    // Both a failed question to the office and an index out of range land in the catch. The
    // fallback is the sheet's base name, or an empty text when there is no such sheet, so the
    // report can still be written.
    try {
        return Uno::str(css::uno::Reference<css::container::XNamed>(
                            target.resultSheets().at(index).sheet, css::uno::UNO_QUERY_THROW)
                            ->getName());
    } catch (...) {
        return target.resultSheets().size() > index ? target.resultSheets()[index].base : QString();
    }
}

} // namespace

// m_place is built from the member, as the parameter has been moved from; m_path must therefore be
// declared before m_place. A folder that cannot be opened throws nothing here: write learns of it
// from createBeside.
RunReport::RunReport(QString path, QStringList arguments, const QString& output, QStringList files,
                     bool force)
    : m_path(std::move(path)), m_place(std::make_unique<OutputFolder>(m_path)), m_force(force),
      m_arguments(std::move(arguments)), m_output(output),
      m_started(QDateTime::currentDateTimeUtc())
{
    // One entry for each place in the list, duplicates included: fileDone's index counts on this
    // order.
    m_files.resize(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        m_files[size_t(i)].path = files[i];
}

// Gives the first entry with the problem's path, so for a file listed twice the earlier entry is
// found; null when no entry matches. The pointer leads into m_files, which must not be resized
// while it is in use.
RunReport::File* RunReport::fileOf(const Problem& problem)
{
    for (File& file : m_files)
        if (file.path == problem.file)
            return &file;
    return nullptr;
}

// Takes no lock itself: its callers hold m_lock. The message is kept even for a problem that does
// not count as a failure; only failing kinds go on to set a reason.
void RunReport::told(File& file, const Problem& problem)
{
    file.lines << problem.text;
    if (problem.kind == Problem::Kind::NothingChosen)
        file.nothingChosen = true;
    if (!problem.fails())
        return;
    // Stacked by position, its cells all landed: it merged, not as asked.
    if (problem.kind == Problem::Kind::HeadersUnmatched) {
        // Kept apart from `reason` and without setting `failed`, so a file whose blocks landed is
        // still "merged" while its record gives this code as the reason.
        if (file.unshaped.isEmpty())
            file.unshaped = Problem::code(problem.kind);
        return;
    }
    file.failed = true;
    // The first failure gives the reason; later ones only add their messages.
    if (file.reason.isEmpty())
        file.reason = Problem::code(problem.kind);
}

// Files already done keep their result; each of the others is given the interruption as a problem
// of its own.
void RunReport::interrupted()
{
    const std::lock_guard lock(m_lock);
    for (File& file : m_files)
        if (!file.done)
            told(file, Problem::of(Problem::Kind::Interrupted, file.path));
}

// `index` is the file's place in the list, and at() throws when it is out of range. The entry is
// marked done even when the report holds failures, since done means reached, not merged.
void RunReport::fileDone(int index, const FileReport& report, double seconds)
{
    const std::lock_guard lock(m_lock);
    File& file = m_files.at(size_t(index));
    file.done = true;
    file.seconds = seconds;
    // Added, not assigned, since moreFormulasAsValues adds to the same total.
    file.formulasAsValues += report.formulasAsValues.total();
    // A file the office was lost on also tells of earlier files that would not land again
    // in its replacement, or whose blocks went down with the office: those are theirs.
    for (const Problem& problem : report.problems) {
        // The path is compared with this entry first, so a file listed twice keeps its own
        // problems instead of passing them to its earlier entry. A problem whose path matches no
        // entry is told to this file, so its message is not lost.
        File* of = problem.file == file.path ? &file : fileOf(problem);
        told(of ? *of : file, problem);
    }
    for (const Problem& lost : report.lostBlocks)
        if (File* of = fileOf(lost); of && of != &file)
            told(*of, lost);
    file.lines << report.notes;
    file.empty = report.empty;
}

// Takes problems found after their files were done. Those that do not fail, or whose file is not
// in the list, are dropped.
void RunReport::later(const std::vector<Problem>& problems)
{
    const std::lock_guard lock(m_lock);
    for (const Problem& problem : problems)
        if (File* file = problem.fails() ? fileOf(problem) : nullptr)
            told(*file, problem);
}

// Adds to the first entry with this path and stops, so a file listed twice is not counted twice.
void RunReport::moreFormulasAsValues(const QString& path, int count)
{
    const std::lock_guard lock(m_lock);
    for (File& file : m_files)
        if (file.path == path) {
            file.formulasAsValues += count;
            return;
        }
}

// Appends to each file's sheets, so a second call for the same target would list its blocks twice.
void RunReport::landed(const MergeTarget& target)
{
    const std::lock_guard lock(m_lock);
    // Blocks stand in list order, each file's together: a cursor through the list finds
    // each block's file, a file listed twice too.
    size_t at = 0;
    // One question to the office per result sheet, not per block.
    std::map<size_t, QString> sheetNames;
    for (const LandedBlock& block : target.landedBlocks()) {
        if (block.repeatsHeader)
            continue; // rows its file brought once, counted where they first landed
        // With a, b, a in the list and a block from each, the cursor goes 0, 1, 2, so the last
        // block goes to the third entry. A path not found ahead leaves `at` where it was, and the
        // blocks after it can still be matched.
        size_t file = at;
        while (file < m_files.size() && m_files[file].path != block.file)
            ++file;
        if (file == m_files.size())
            continue;
        at = file;
        // Asks for a sheet's name on its first block and answers from the map afterwards.
        const auto sheetName = [&](size_t index) {
            const auto known = sheetNames.find(index);
            return known != sheetNames.end()
                       ? known->second
                       : sheetNames.emplace(index, resultSheetName(target, index)).first->second;
        };
        // The row is counted from 1, as a spreadsheet shows it: block.row 0 is reported as row 1.
        m_files[file].sheets.push_back({block.sheet, int(block.rows), int(block.columns.size()),
                                        sheetName(block.resultSheet), int(block.row) + 1,
                                        block.cellsAsValues.total()});
    }
}

// Keeps the whole proof for the run's record and also marks the files it found wrong. It can turn
// a file that had merged into a failed one, so it has to come before write.
void RunReport::proven(const Proof::Result& proof, bool asked)
{
    const std::lock_guard lock(m_lock);
    m_proof = proof;
    m_proofAsked = asked;
    // A cell that differs costs its file its merge in full.
    for (size_t i = 0; i < proof.differing.size(); ++i)
        for (File& file : m_files)
            if (file.path == proof.differing[i].file) {
                // `differences` is read at the same index as `differing`; value() gives an empty
                // text should it be the shorter of the two.
                file.lines << proof.differences.value(qsizetype(i));
                file.failed = true;
                // An earlier failure keeps its place as the reason.
                if (file.reason.isEmpty())
                    file.reason = Problem::code(Problem::Kind::Differs);
                break;
            }
}

void RunReport::setOffices(int offices)
{
    const std::lock_guard lock(m_lock);
    m_offices = offices;
}

void RunReport::setOfficeVersion(const QString& version)
{
    const std::lock_guard lock(m_lock);
    m_officeVersion = version;
}

// The first case that fits decides the status, so a failure outranks the rest. A failed file with
// one landed sheet is "merged-in-part", with none "not-merged". A file that is done, has nothing
// landed and has `unshaped` set is "not-merged" too, while one with no flags set is "merged".
QJsonObject RunReport::fileRecord(const File& file) const
{
    QJsonObject record;
    record[QStringLiteral("path")] = file.path;
    describeFile(file.path, record);
    const bool landed = !file.sheets.empty();
    const QString status =
        file.failed ? (landed ? QStringLiteral("merged-in-part") : QStringLiteral("not-merged"))
        : file.nothingChosen ? QStringLiteral("nothing-chosen")
        : file.empty         ? QStringLiteral("empty")
        // Its blocks were left out, as no header of theirs could be found.
        : file.done && !landed && !file.unshaped.isEmpty() ? QStringLiteral("not-merged")
        : file.done                                        ? QStringLiteral("merged")
                                                           : QStringLiteral("not-merged");
    record[QStringLiteral("status")] = status;
    // A real failure goes before unmatched headers. With neither, an empty file or one with
    // nothing chosen repeats its status as the reason.
    QString reason = file.reason.isEmpty() ? file.unshaped : file.reason;
    if (reason.isEmpty() &&
        (status == QLatin1String("nothing-chosen") || status == QLatin1String("empty")))
        reason = status;
    // The run ended before it reached the file: no office could be started for it.
    if (reason.isEmpty() && !file.done)
        reason = QStringLiteral("no-office");
    // Written as null when there is no reason, so the key is there in every file's record.
    record[QStringLiteral("reason")] = reason.isEmpty() ? QJsonValue() : QJsonValue(reason);
    record[QStringLiteral("messages")] = QJsonArray::fromStringList(file.lines);
    QJsonArray sheets;
    for (const Sheet& sheet : file.sheets)
        sheets.append(QJsonObject{{QStringLiteral("name"), sheet.name},
                                  {QStringLiteral("rows"), sheet.rows},
                                  {QStringLiteral("columns"), sheet.columns},
                                  {QStringLiteral("resultSheet"), sheet.resultSheet},
                                  {QStringLiteral("row"), sheet.row},
                                  {QStringLiteral("formulasAsValues"), sheet.formulasAsValues}});
    record[QStringLiteral("sheets")] = sheets;
    record[QStringLiteral("formulasAsValues")] = file.formulasAsValues;
    record[QStringLiteral("seconds")] = file.seconds;
    return record;
}

// Holds what concerns the whole run; write adds the "files" key. The end time is taken as the
// record is built, so it comes before the report is on disk.
QJsonObject RunReport::runRecord(int exitStatus) const
{
    QJsonArray differences;
    for (const Proof::Result::Difference& d : m_proof.differing)
        differences.append(QJsonObject{{QStringLiteral("file"), d.file},
                                       {QStringLiteral("sheet"), d.sheet},
                                       {QStringLiteral("cell"), d.cell},
                                       {QStringLiteral("fileValue"), d.fileValue},
                                       {QStringLiteral("mergedValue"), d.mergedValue},
                                       {QStringLiteral("inSavedFile"), d.inSavedFile}});
    // The format is the output name's last suffix in lower case: "Result.XLSX" gives "xlsx".
    const QFileInfo output(m_output);
    return QJsonObject{
        {QStringLiteral("reportVersion"), Version},
        {QStringLiteral("program"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("quorvane-merge")},
                     {QStringLiteral("version"), QStringLiteral(QUORVANE_VERSION)}}},
        {QStringLiteral("office"),
         QJsonObject{{QStringLiteral("version"),
                      m_officeVersion.isEmpty() ? QJsonValue() : QJsonValue(m_officeVersion)}}},
        {QStringLiteral("started"), timeText(m_started)},
        {QStringLiteral("ended"), timeText(QDateTime::currentDateTimeUtc())},
        {QStringLiteral("arguments"), QJsonArray::fromStringList(m_arguments)},
        {QStringLiteral("output"),
         QJsonObject{{QStringLiteral("path"), m_output},
                     {QStringLiteral("resolved"), output.absoluteFilePath()},
                     {QStringLiteral("format"), output.suffix().toLower()},
                     {QStringLiteral("saved"), m_saved}}},
        {QStringLiteral("exitStatus"), exitStatus},
        {QStringLiteral("offices"), m_offices},
        {QStringLiteral("proof"),
         QJsonObject{{QStringLiteral("asked"), m_proofAsked},
                     {QStringLiteral("cellsChecked"), double(m_proof.cells)},
                     {QStringLiteral("writtenAgain"),
                      QJsonObject{{QStringLiteral("formulas"), m_proof.formulasAsValues},
                                  {QStringLiteral("texts"), m_proof.textsMended}}},
                     {QStringLiteral("errorsAsTexts"), m_proof.errorsAsTexts},
                     {QStringLiteral("nansAsTexts"), m_proof.nansAsTexts},
                     {QStringLiteral("controlsLeftOut"), m_proof.controlsLeftOut},
                     {QStringLiteral("toSavedDigits"), m_proof.toSavedDigits},
                     {QStringLiteral("differences"), differences}}}};
}

// Holds m_lock throughout, so no entry changes between the run's record and the last file's. The
// exit status is the caller's, fixed before the outcome of this write is known. Returns false with
// `why` set when the report could not be placed.
bool RunReport::write(int exitStatus, QString* why) const
{
    const std::lock_guard lock(m_lock);
    QJsonObject record = runRecord(exitStatus);
    QJsonArray files;
    for (const File& file : m_files)
        files.append(fileRecord(file));
    record[QStringLiteral("files")] = files;
    // Written beside its place and renamed in whole: a script never reads half a record.
    QString fault;
    const int fd = m_place->createBeside(&fault);
    if (fd >= 0) {
        QFile out;
        // DontCloseHandle leaves the descriptor open after out.close(), as place still has to
        // compare it with the names in the folder; close(fd) below ends it. flush comes before
        // fsync because QFile's own buffer must reach the system first.
        if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) ||
            out.write(QJsonDocument(record).toJson(QJsonDocument::Indented)) < 0 || !out.flush() ||
            fsync(fd) != 0)
            fault = out.errorString();
        out.close();
        // Without m_force this fails when something already has the report's name.
        if (fault.isEmpty())
            m_place->place(fd, m_force, &fault);
        close(fd);
    }
    if (!fault.isEmpty()) {
        // Does nothing when no file was created or the rename had already happened; otherwise it
        // removes the unfinished file.
        m_place->discard();
        *why = QStringLiteral("the report \"%1\" could not be written: %2").arg(m_path, fault);
        return false;
    }
    return true;
}
