// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/TextTableReading.h"

#include "core/FaultPoint.h"
#include "import/DataArray.h"
#include "import/SheetBlocks.h"
#include "import/Uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;
using DateOrder = TextFields::DateOrder;

namespace {

// The format a date column is shown in: its own order and mark, ISO's for year first.
rtl::OUString dateCode(DateOrder order, QChar mark)
{
    // A column with no mark of its own gets a slash. Both places of %1 take the same mark: day
    // first with a dot gives DD.MM.YYYY. Year first ignores the mark.
    const QString m = mark.isNull() ? QStringLiteral("/") : QString(mark);
    const QString code = order == DateOrder::DayFirst     ? QStringLiteral("DD%1MM%1YYYY").arg(m)
                         : order == DateOrder::MonthFirst ? QStringLiteral("MM%1DD%1YYYY").arg(m)
                                                          : QStringLiteral("YYYY-MM-DD");
    return Uno::str(code);
}

sal_Int32 formatKey(const Reference<uno::XInterface>& document, const rtl::OUString& code)
{
    const Reference<util::XNumberFormats> formats =
        Reference<util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)->getNumberFormats();
    // English keywords, whatever the document's language.
    const lang::Locale english(rtl::OUString("en"), rtl::OUString("US"), rtl::OUString());
    // A negative key means the document does not have this code yet. Looking first lets columns
    // with the same order and mark share one format.
    const sal_Int32 key = formats->queryKey(code, english, false);
    return key >= 0 ? key : formats->addNew(code, english);
}

} // namespace

TextTableReading::Read TextTableReading::read(const Reference<sheet::XSpreadsheet>& sheet,
                                              const TextConventions::Asked& asked)
{
    // Works in two passes, because a field such as 03/04 cannot be given a value before the
    // conventions are settled from the rows as a whole.
    Read read;
    const table::CellRangeAddress end = SheetBlocks::usedEnd(sheet);
    // The range starts at the sheet's first cell even if the used cells start later, so an index
    // into `values` is also the sheet's own row or column. `holds` and `valuesOf` count on that.
    const uno::Sequence<uno::Sequence<uno::Any>> fields =
        DataArray::read(Reference<sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow), UNO_QUERY_THROW));
    QList<QStringList> rows;
    rows.reserve(fields.getLength());
    for (const uno::Sequence<uno::Any>& row : fields) {
        QStringList texts;
        texts.reserve(row.getLength());
        // A field past the columns read as text (see TextImportOptions) is what the office
        // made of it; its number says nothing of the file's conventions.
        for (const uno::Any& field : row) {
            // Extracting a number into a string fails and leaves `text` empty, so such a field
            // goes into the conventions as an empty one.
            rtl::OUString text;
            field >>= text;
            texts << Uno::str(text);
        }
        rows << texts;
    }
    read.conventions = TextConventions::of(rows, asked, TextConventions::Local::ofSystem());
    read.values.realloc(fields.getLength());
    for (sal_Int32 r = 0; r < fields.getLength(); ++r) {
        uno::Sequence<uno::Any>& row = read.values.getArray()[r];
        row.realloc(fields[r].getLength());
        for (sal_Int32 c = 0; c < fields[r].getLength(); ++c) {
            // A number the office already made is passed on as it is. Its entry in `rows` is
            // empty, so `valueOf` would lose it.
            if (fields[r][c].getValueTypeClass() == uno::TypeClass_DOUBLE) {
                row.getArray()[c] = fields[r][c];
                continue;
            }
            // A date is stored as a plain number here; it looks like a date only once `land` has
            // set the column's format.
            const TextConventions::Value value = read.conventions.valueOf(rows[r][c], c);
            if (value.kind == TextConventions::Value::Kind::Number ||
                value.kind == TextConventions::Value::Kind::Date)
                row.getArray()[c] <<= value.number;
            else
                row.getArray()[c] <<= Uno::str(value.text);
        }
    }
    return read;
}

bool TextTableReading::holds(const Read& read, const table::CellRangeAddress& copied)
{
    // The row bound is tested before that row is indexed. Looking at the last row's width is
    // enough, as all rows come from one rectangular range.
    return copied.StartRow >= 0 && copied.StartColumn >= 0 &&
           copied.EndRow < read.values.getLength() &&
           copied.EndColumn < read.values[copied.EndRow].getLength();
}

uno::Sequence<uno::Sequence<uno::Any>>
TextTableReading::valuesOf(const Read& read, const table::CellRangeAddress& copied)
{
    // Both ends of the address are included, hence the + 1: columns 2 to 4 give three values,
    // starting at index 2 of each row. The caller must have checked `holds` first, since nothing
    // here tests the bounds.
    uno::Sequence<uno::Sequence<uno::Any>> values(copied.EndRow - copied.StartRow + 1);
    for (sal_Int32 r = copied.StartRow; r <= copied.EndRow; ++r)
        values.getArray()[r - copied.StartRow] =
            uno::Sequence<uno::Any>(read.values[r].getConstArray() + copied.StartColumn,
                                    copied.EndColumn - copied.StartColumn + 1);
    return values;
}

void TextTableReading::land(const Read& read, const table::CellRangeAddress& copied,
                            const Reference<table::XCellRange>& landed,
                            const Reference<uno::XInterface>& document)
{
    // When the block reaches past what was read, neither values nor formats are touched.
    if (!holds(read, copied))
        return;
    uno::Sequence<uno::Sequence<uno::Any>> values = valuesOf(read, copied);
    // An office that lands a field otherwise than its file means it (none is known to):
    // the proof must name the cell.
    if (FaultPoint::reached("reading") && values.hasElements() &&
        values[values.getLength() - 1].hasElements())
        values.getArray()[values.getLength() - 1].getArray()[0] <<= 1.0;
    // The array must have exactly as many rows and columns as the range, so `landed` has to be the
    // size of `copied`.
    Reference<sheet::XCellRangeData>(landed, UNO_QUERY_THROW)->setDataArray(values);
    // One call for each run of neighbouring columns shown alike.
    const sal_Int32 rows = copied.EndRow - copied.StartRow + 1;
    auto keyOf = [&](sal_Int32 c) -> sal_Int32 {
        switch (read.conventions.column(c)) {
        case TextConventions::Column::Text:
            return -1; // kept as the text it was read as
        case TextConventions::Column::Date:
            return formatKey(
                document, dateCode(read.conventions.dates(c), read.conventions.dateSeparator(c)));
        case TextConventions::Column::Standard:
            break;
        }
        // Zero is a key that gets set like a date's, while -1 leaves the column's format alone.
        return 0;
    };
    // `c` counts columns of the source sheet, which the conventions use, while positions in
    // `landed` start at 0, so StartColumn is taken off. With keys 0, 0, -1, 0 for columns 2 to 5,
    // one call formats positions 0 to 1, column 4 is skipped, and another formats position 3.
    for (sal_Int32 c = copied.StartColumn; c <= copied.EndColumn;) {
        const sal_Int32 key = keyOf(c);
        sal_Int32 last = c;
        // The bound is tested first, so no column past the block is asked for its key.
        while (last < copied.EndColumn && keyOf(last + 1) == key)
            ++last;
        if (key >= 0)
            Reference<beans::XPropertySet>(landed->getCellRangeByPosition(c - copied.StartColumn, 0,
                                                                          last - copied.StartColumn,
                                                                          rows - 1),
                                           UNO_QUERY_THROW)
                ->setPropertyValue(rtl::OUString("NumberFormat"), uno::Any(key));
        c = last + 1;
    }
}
