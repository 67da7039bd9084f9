#include "definitions/modGlobal_joins.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/modGlobal_criteria.h"
#include "definitions/modGlobal_segments.h"
#include "table/clsTable.h"
#include "util/lib/blankTrim.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include <QStringList>

#include <memory>

namespace modGlobal {

namespace {

const QString kJoin = QStringLiteral(" & ");

bool isNumericText(const QString &text) { return modOSWinUtil::IsNumericValue(com::Variant(text)); }

/// Every quoted literal of an SQL text with the DBMS's wildcard escapes
/// applied, so that a LIKE pattern built from it matches those characters literally.
QString escapeLiteralWildcards(const QString &sql, Kestrel_DatabaseType dbType)
{
    const auto escapes = kestrel::sqlDialect(dbType).wildcardEscapes;
    if (escapes.empty()) return sql;
    QString result;
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql.at(i) != QLatin1Char('\'')) {
            result += sql.at(i++);
            continue;
        }
        qsizetype j = i + 1;
        QString content;
        while (j < sql.size()) {
            if (sql.at(j) == QLatin1Char('\'')) {
                if (j + 1 < sql.size() && sql.at(j + 1) == QLatin1Char('\'')) {
                    content += QLatin1String("''");
                    j += 2;
                    continue;
                }
                break;
            }
            content += sql.at(j++);
        }
        result += QLatin1Char('\'') + kestrel::applyEscapes(content, escapes);
        if (j < sql.size()) result += QLatin1Char('\'');
        i = j + 1;
    }
    return result;
}

enum class Kind { None, Field, Constant, Expression };

/// One side of the matcher: what is left of its definition, the segment in
/// hand and the pieces taken since the last criterion.
struct Side {
    QString definition;
    bool pending = false;
    QString text;
    Kind kind = Kind::None;
    std::shared_ptr<clsDefColumn> column;
    int32_t start = 0;
    int32_t length = 0;
    bool numeric = false;
    QString rest;
    QString path;
    QString raw;
    QString sql;
    bool joined = false;
    int16_t position = 0;
    bool nullSegment = false;

    bool exhausted() const { return definition.isEmpty() && !pending; }
    bool numericColumn() const { return kind == Kind::Field && column && column->NumericFieldTypeDB(false); }
    void appendSeparator()
    {
        if (raw.isEmpty()) return;
        raw += kJoin;
        sql += kJoin;
        joined = true;
    }
    void clearAccumulators()
    {
        raw.clear();
        sql.clear();
        joined = false;
        position = 0;
    }
};

QString startingDefinition(const clsDefColumn &column, bool completeName)
{
    if (column.CustomField() && !(column.CustomDefinition().contains(QLatin1Char('.')) && !completeName))
        return column.CustomDefinitionForParsing();
    return column.Name();
}

class Matcher {
public:
    Matcher(const clsDefColumn &cont, const clsDefColumn *ref, const com::Variant &refValue, const QString &contPrefix,
            const QString &refPrefix, QString &joinFrom, QString &joinWhere, Kestrel_DatabaseType dbType,
            const QString &userSchema, bool completeName, bool enableMatchInitial, const com::Variant &originalSel)
        : m_cont(cont), m_ref(ref), m_value(refValue), m_contPrefix(contPrefix), m_refPrefix(refPrefix),
          m_joinFrom(joinFrom), m_joinWhere(joinWhere), m_dbType(dbType), m_userSchema(userSchema),
          m_completeName(completeName), m_matchInitial(enableMatchInitial), m_originalSel(originalSel)
    {
        m_localFilter = kestrel::sqlDialect(dbType).bareCriteriaForLocalFilter && !completeName;
        c.definition = startingDefinition(cont, completeName);
        if (ref) r.definition = startingDefinition(*ref, completeName);
    }

    QString run()
    {
        // Every pass consumes or shortens a segment; the bound only guards
        // against a definition that would make no progress.
        for (int pass = 0; pass < 100000; ++pass) {
            runPass();
            if (!m_ref) {
                const qsizetype remaining = modOSWinUtil::IsNullOrEmpty(m_value) ? 0 : m_value.toString().size();
                if (remaining == 0 && m_matchInitial) break;
            }
            if (c.exhausted()) break;
            if (m_ref && r.exhausted()) break;
        }
        if (m_noMatch) writeNoMatchCriterion();
        return TranslateSQLFunctions(m_criterion, m_dbType);
    }

private:
    void runPass()
    {
        if (!c.definition.isEmpty() && !c.pending) parse(c, m_cont, m_contPrefix, true);
        if (!m_ref) {
            takeValueSegment();
        } else if (!r.definition.isEmpty() && !r.pending) {
            parse(r, *m_ref, m_refPrefix, false);
        }
        if (!c.pending || !r.pending) return;
        if (r.nullSegment) {
            writeNullCriterion();
            return;
        }
        matchPieces();
    }

    /// Takes the next segment of one side's definition (steps of the segment
    /// parser, with the expression fallback and the re-parse of data paths).
    void parse(Side &side, const clsDefColumn &owner, const QString &prefix, bool container)
    {
        const auto columns = owner.Columns();
        const auto table = columns ? columns->Table() : nullptr;
        for (int settle = 0; settle < 64; ++settle) {
            side.kind = Kind::None;
            side.column.reset();
            side.path.clear();
            CustomSegment seg;
            const bool ok = table && ParseCustomFieldSegmentEx(*table, side.definition, seg);
            side.pending = ok;
            side.text = seg.field;
            side.start = seg.start;
            side.length = seg.length;
            side.rest = seg.rest;
            m_operator = seg.op;
            if (container) side.path = seg.path;
            if (!container) side.path.clear();

            if (!ok) {
                const QString &all = side.definition;
                if (!all.contains(QLatin1String("IIF("), Qt::CaseInsensitive)
                    && !all.contains(QLatin1String("DECODE("), Qt::CaseInsensitive)
                    && !all.contains(QLatin1String("TRIM("), Qt::CaseInsensitive)) {
                    modOSWinUtil::RaiseErrorMsg(owner.CompleteObjectName(),
                                                QStringLiteral("Identificazione segmento fallita nella definizione (custom) del campo [")
                                                    + owner.CustomDefinition() + QStringLiteral("], ") + seg.error);
                }
                side.kind = Kind::Expression;
                side.text = side.raw = side.sql = all;
                side.start = side.length = 0;
                side.rest.clear();
                side.pending = true;
                side.definition.clear();
                return;
            }

            if (side.text.startsWith(QLatin1Char('\''))) {
                side.kind = Kind::Constant;
                if (container) {
                    side.text.remove(0, 1);
                    if (side.text.endsWith(QLatin1Char('\''))) side.text.chop(1);
                } else {
                    side.text.remove(QLatin1Char('\''));
                }
                side.length = int32_t(side.text.size());
            } else if (isNumericText(side.text)) {
                side.kind = Kind::Constant;
                side.length = int32_t(side.text.size());
            } else {
                side.kind = Kind::Field;
                if (!m_completeName) {
                    side.column = table->ColField(side.text, false);
                    if (side.column) side.text = side.column->Name();
                } else {
                    Kestrel_DataPathNodeType nodeType = dpntUnknown;
                    DataPathObject reached;
                    const QString field = side.text;
                    // A criterion names the column, never renames it (no " AS ").
                    const QString expression = table->AdjustFieldForQueryEx1(
                        field, m_joinFrom, m_joinWhere, QString(), nullptr, true, false, prefix, false, m_dbType,
                        m_userSchema, nodeType, reached, m_originalSel, true);
                    const std::shared_ptr<clsDefColumn> node = reached.column;
                    if (nodeType == dpntColumn) {
                        side.column = node;
                        side.text = expression;
                    } else {
                        side.column = nodeType == dpntRedefined ? node : table->ColField(field, false);
                        QString reparse = NormalizeCustomDefinition(expression);
                        if (!side.rest.isEmpty()) reparse += QLatin1Char(' ') + m_operator + QLatin1Char(' ') + side.rest;
                        if (reparse != side.definition) {
                            side.definition = reparse;
                            continue;
                        }
                        side.text = expression;
                    }
                }
            }
            if (container && side.kind == Kind::Field && side.column && m_firstField.isEmpty()) {
                m_firstFieldLiteral = neutralLiteral(*side.column);
                if (!m_firstFieldLiteral.isEmpty()) m_firstField = side.text;
            }
            if (side.start == 0) side.start = 1;
            side.definition = side.rest;
            return;
        }
    }

    void takeValueSegment()
    {
        r.kind = Kind::Constant;
        r.column.reset();
        r.rest.clear();
        r.start = 1;
        r.nullSegment = false;
        if (modOSWinUtil::IsNullOrEmpty(m_value)) {
            r.nullSegment = true;
        } else {
            const QString value = m_value.toString();
            if (c.definition.isEmpty() && kestrel::trimRightBlanks(value).isEmpty()) {
                if (c.length <= value.size()) {
                    r.text = value;
                    r.length = int32_t(value.size());
                } else {
                    r.nullSegment = true;
                }
                m_value = QString();
            } else if (c.pending) {
                if (value.size() > c.length && !c.rest.isEmpty()) {
                    if (c.length == 0) {
                        r.text = value;
                        c.length = int32_t(value.size());
                        m_value = QString();
                    } else {
                        r.text = value.left(c.length);
                        m_value = value.mid(c.length);
                    }
                } else {
                    r.text = value;
                    m_value = QString();
                }
                r.length = int32_t(r.text.size());
            } else {
                modOSWinUtil::RaiseErrorMsg(m_cont.CompleteObjectName(),
                                            QStringLiteral("Identificazione criterio di ricerca fallita per il valore [")
                                                + value + QStringLiteral("] con la definizione (custom) del campo [")
                                                + m_cont.CustomDefinition() + QStringLiteral("]"));
            }
        }
        r.pending = true;
    }

    void writeNullCriterion()
    {
        if (!m_criterion.isEmpty() && !modOSWinUtil::IsNullOrEmpty(m_value) && m_matchInitial) return;
        if (!m_criterion.isEmpty()) m_criterion += QStringLiteral(" AND ");
        switch (c.kind) {
        case Kind::Expression:
            m_criterion += c.text + QStringLiteral(" IS NULL");
            break;
        case Kind::Constant:
            // A literal is never Null: it leaves the criterion as it is.
            if (m_criterion.endsWith(QStringLiteral(" AND "))) m_criterion.chop(5);
            break;
        default: {
            QString name = c.text;
            if (name.isEmpty() && c.column) name = m_completeName ? c.column->CompleteObjectName() : c.column->Name();
            if (c.column && c.column->StringFieldType(false)) {
                const bool emptyText = c.column->Required()
                    || (c.column->DataSize() != 0 && c.column->DataSize() != c.length);
                m_criterion += name + (emptyText ? QStringLiteral("=''") : QStringLiteral(" IS NULL"));
            } else {
                m_criterion += name + (c.column && c.column->Required() ? QStringLiteral("=0") : QStringLiteral(" IS NULL"));
            }
        }
        }
        c.pending = false;
    }

    /// A criterion no row meets, on a text or numeric field of the
    /// container's definition: the local filter takes only "field op value"
    /// clauses, and reads "IS NULL" in a form of its own.
    void writeNoMatchCriterion()
    {
        QString field = m_firstField;
        QString literal = m_firstFieldLiteral;
        if (field.isEmpty()) {
            const auto columns = m_cont.Columns();
            const auto table = columns ? columns->Table() : nullptr;
            QString rest = startingDefinition(m_cont, m_completeName);
            while (table && field.isEmpty() && !rest.isEmpty()) {
                CustomSegment seg;
                if (!ParseCustomFieldSegmentEx(*table, rest, seg)) break;
                if (seg.column) {
                    literal = neutralLiteral(*seg.column);
                    if (!literal.isEmpty())
                        field = m_completeName ? seg.column->CompleteName() : seg.column->Name();
                }
                rest = seg.rest;
            }
        }
        if (!m_criterion.isEmpty()) m_criterion += QStringLiteral(" AND ");
        if (field.isEmpty()) {
            m_criterion += QStringLiteral("1=0");
            return;
        }
        m_criterion += QLatin1Char('(') + field + QLatin1Char('=') + literal + QStringLiteral(" AND ") + field
            + QStringLiteral("<>") + literal + QLatin1Char(')');
    }

    /// A value of the column's kind for a comparison ("" for other kinds).
    static QString neutralLiteral(const clsDefColumn &column)
    {
        if (column.NumericFieldTypeDB(false)) return QStringLiteral("0");
        if (column.StringFieldTypeDB(false)) return QStringLiteral("''");
        return {};
    }

    QString pieceExpression(const Side &side, int32_t piece) const
    {
        if (!side.column) return QuoteSQLText(side.text, m_dbType);
        return GetSegmentPieceExpression(*side.column, side.start, piece, side.text, m_dbType);
    }

    /// Appends a constant's piece: as a number when it is one and the other
    /// side compares numbers, else as quoted text.
    void appendConstant(Side &side, const QString &piece, bool numericForm)
    {
        if (numericForm) {
            const double number = com::Variant(piece).toDouble();
            side.raw += com::Variant(number).toString();
            side.sql += FormatNumberForSQL(number);
        } else {
            side.raw += piece;
            side.sql += QuoteSQLText(piece, m_dbType);
        }
    }

    /// Appends a field's piece to both texts, first grown to the whole column
    /// when `grow` holds and the column is larger.
    void appendFieldPiece(Side &side, int32_t &piece, bool grow) const
    {
        if (grow && side.column && side.column->DataSizeDB() > piece) {
            piece = side.column->DataSizeDB();
            side.length = piece;
        }
        side.numeric = side.numericColumn();
        const QString text = pieceExpression(side, piece);
        side.raw += text;
        side.sql += text;
    }

    /// Takes a piece of `piece` characters off the front of a segment.
    void consume(Side &side, int32_t piece)
    {
        if (piece >= side.length) {
            side.pending = false;
            return;
        }
        side.length -= piece;
        if (side.kind == Kind::Constant) side.text = side.text.mid(piece);
        else side.start += piece;
    }

    void matchPieces()
    {
        int32_t contPiece = c.length;
        int32_t refPiece = r.length;
        c.numeric = r.numeric = false;
        bool hold = false;
        if (contPiece > 0 && refPiece > 0) {
            const int32_t contEnd = c.position + c.length;
            const int32_t refEnd = r.position + r.length;
            if (contEnd > refEnd) {
                if (r.kind == Kind::Constant) {
                    if (!c.rest.isEmpty()) {
                        contPiece = r.position + r.length - c.position;
                        if (contPiece <= 0) contPiece = c.length;
                    } else if (!r.rest.isEmpty()) {
                        contPiece = r.length;
                    }
                } else if (r.kind == Kind::Field && c.length > r.length) {
                    contPiece = r.length;
                }
            } else if (refEnd > contEnd) {
                if (c.kind == Kind::Constant) {
                    if (!c.rest.isEmpty()) {
                        hold = true;
                        refPiece = contPiece;
                    } else if (!r.rest.isEmpty()) {
                        refPiece = c.position + c.length - r.position;
                        if (refPiece <= 0) refPiece = r.length;
                    }
                } else if (c.kind == Kind::Field && c.length < r.length) {
                    if (r.kind == Kind::Constant) {
                        const bool keepNumber = c.rest.isEmpty() && c.numericColumn() && isNumericText(r.text)
                            && (r.text.contains(QLatin1Char('.')) || r.text.contains(QLatin1Char('-')));
                        if (!keepNumber) refPiece = contPiece;
                    } else if (r.kind == Kind::Field && !c.rest.isEmpty()) {
                        hold = true;
                        refPiece = contPiece;
                    }
                }
            }
        }

        const int32_t contStart = c.start;
        const int32_t refStart = r.start;
        const Kind contKind = c.kind;
        const Kind refKind = r.kind;

        // The container's piece.
        if (contPiece < 1) {
            c.numeric = contKind == Kind::Constant ? isNumericText(c.text) : c.numericColumn();
            c.pending = false;
            if (!hold && c.raw.isEmpty() && c.rest.isEmpty() && contKind != Kind::Expression)
                c.raw = c.sql = pieceExpression(c, contPiece);
        } else {
            c.appendSeparator();
            if (contKind == Kind::Constant) {
                const QString piece = c.text.left(contPiece);
                c.numeric = isNumericText(piece);
                // Two constants compare as numbers only when both are numbers.
                const bool refNumeric = refKind == Kind::Constant
                    ? isNumericText(refPiece > 0 ? r.text.left(refPiece) : r.text)
                    : r.numericColumn();
                appendConstant(c, piece, c.numeric && refNumeric);
            } else {
                appendFieldPiece(c, contPiece, r.rest.isEmpty() && c.start <= 1 && refPiece <= contPiece);
            }
            consume(c, contPiece);
            c.position = int16_t(c.position + contPiece);
        }
        if (hold) return;

        // The reference's piece.
        if (refPiece < 1) {
            if (refKind == Kind::Constant) {
                r.numeric = isNumericText(r.text);
                if (c.exhausted()) {
                    const bool wasEmpty = r.raw.isEmpty();
                    r.appendSeparator();
                    appendConstant(r, r.text, wasEmpty && c.numeric && r.numeric);
                    r.position = c.position;
                }
            } else if (refKind == Kind::Field) {
                r.numeric = r.numericColumn();
                if (c.exhausted()) {
                    r.appendSeparator();
                    appendFieldPiece(r, refPiece, false);
                    r.position = c.position;
                }
            }
            r.pending = false;
        } else {
            r.appendSeparator();
            if (refKind == Kind::Constant) {
                const QString piece = r.text.left(refPiece);
                r.numeric = isNumericText(piece);
                appendConstant(r, piece, r.numeric && (contKind == Kind::Constant ? c.numeric : c.numericColumn()));
            } else {
                appendFieldPiece(r, refPiece, c.rest.isEmpty() && r.start <= 1 && refPiece >= contPiece);
            }
            consume(r, refPiece);
            r.position = int16_t(r.position + refPiece);
        }

        const bool contReady = contPiece > 0 || c.numeric || contKind == Kind::Expression;
        const bool refReady = refPiece > 0 || r.numeric || refKind == Kind::Expression;
        if (!contReady || !refReady) return;

        if (c.position != r.position && (c.pending || r.pending)
            && ((c.position > r.position && !r.rest.isEmpty() && refKind == Kind::Field)
                || (r.position > c.position && !c.rest.isEmpty() && contKind == Kind::Field))) {
            return;
        }

        write(contKind, refKind, contStart, refStart);
        c.clearAccumulators();
        r.clearAccumulators();
    }

    void write(Kind contKind, Kind refKind, int32_t contStart, int32_t refStart)
    {
        if (contKind == Kind::Constant && refKind == Kind::Constant) {
            if (c.raw == r.raw) return;
            // A literal of the definition that the value does not repeat:
            // no row can match. The local filter cannot compare two
            // literals: a clause on a field says it there.
            if (m_localFilter) {
                m_noMatch = true;
                return;
            }
        }
        if (!m_criterion.isEmpty()) m_criterion += QStringLiteral(" AND ");
        if (contKind == Kind::Expression || refKind == Kind::Expression
            || (c.numeric && r.numeric && !c.joined && !r.joined)) {
            m_criterion += c.sql + QLatin1Char('=') + r.sql;
            return;
        }
        if (c.numeric && contStart <= 1 && refKind == Kind::Constant && contKind == Kind::Field && m_completeName
            && !m_localFilter && c.column) {
            QString prefix = m_contPrefix;
            if (!c.path.isEmpty()) prefix += c.path + QLatin1Char('.');
            m_criterion += GetColumnQueryString(*c.column, com::Variant(r.raw), omcMatchEqual, com::Variant::missing(),
                                                QStringLiteral("%"), m_completeName, false, m_dbType, m_userSchema,
                                                prefix, m_joinFrom, m_joinWhere, m_originalSel, false);
            return;
        }
        if (r.numeric && refStart <= 1 && contKind == Kind::Constant && refKind == Kind::Field && m_completeName
            && !m_localFilter && r.column) {
            m_criterion += GetColumnQueryString(*r.column, com::Variant(c.raw), omcMatchEqual, com::Variant::missing(),
                                                QStringLiteral("%"), m_completeName, false, m_dbType, m_userSchema,
                                                m_refPrefix, m_joinFrom, m_joinWhere, m_originalSel, false);
            return;
        }
        m_criterion += GetSegmentCompareCriteria(c.sql, r.sql, c.position, r.position, m_dbType);
    }

    const clsDefColumn &m_cont;
    const clsDefColumn *m_ref;
    com::Variant m_value;
    const QString m_contPrefix;
    const QString m_refPrefix;
    QString &m_joinFrom;
    QString &m_joinWhere;
    const Kestrel_DatabaseType m_dbType;
    const QString m_userSchema;
    const bool m_completeName;
    const bool m_matchInitial;
    const com::Variant m_originalSel;
    bool m_localFilter = false;

    Side c;
    Side r;
    QString m_operator;
    QString m_criterion;
    bool m_noMatch = false;
    QString m_firstField;  ///< the first text or numeric field of the container's definition, as in criteria
    QString m_firstFieldLiteral;
};

/// The values of a list criterion, each as a literal of the column's type.
/// An item is a number or a quoted text ('' standing for a quote) between
/// commas; anything else, or what is no number where the column holds
/// numbers, is refused: the list comes from the program and must not become SQL.
QString listLiterals(const clsDefColumn &column, const QString &list, Kestrel_DatabaseType dbType)
{
    const bool numeric = column.NumericFieldTypeDB(false);
    const auto refuse = [&](const QString &item) {
        RaiseLibraryError(QStringLiteral("GetRelationJoinCriteria"), krxrInvalidArgument,
                          QStringLiteral("Valore [") + item + QStringLiteral("] dell'elenco non valido per il campo [")
                              + column.Name() + QLatin1Char(']'));
    };
    QStringList literals;
    qsizetype i = 0;
    for (;;) {
        while (i < list.size() && list.at(i).isSpace()) ++i;
        const qsizetype start = i;
        QString value;
        bool quoted = false;
        if (i < list.size() && list.at(i) == QLatin1Char('\'')) {
            quoted = true;
            for (++i;; ++i) {
                if (i >= list.size()) refuse(list.mid(start));
                if (list.at(i) != QLatin1Char('\'')) {
                    value += list.at(i);
                } else if (i + 1 < list.size() && list.at(i + 1) == QLatin1Char('\'')) {
                    value += list.at(++i);
                } else {
                    ++i;
                    break;
                }
            }
            while (i < list.size() && list.at(i).isSpace()) ++i;
        } else {
            while (i < list.size() && list.at(i) != QLatin1Char(',')) ++i;
            value = list.mid(start, i - start).trimmed();
        }
        if (i < list.size() && list.at(i) != QLatin1Char(',')) refuse(list.mid(start));
        if (numeric) {
            if (!modOSWinUtil::IsNumericValue(com::Variant(value))) refuse(list.mid(start, i - start));
            literals << FormatNumberForSQL(modOSWinUtil::ValInvariant(value));
        } else {
            if (!quoted && value.isEmpty()) refuse(list.mid(start, i - start));
            literals << FormatValueForQuery(com::Variant(value), column.DataTypeDB(), dbType);
        }
        if (i >= list.size()) break;
        ++i;  // the comma
    }
    return literals.join(QLatin1Char(','));
}

} // namespace

QString GetFieldJoinCriteria(const clsDefColumn &cont, const clsDefColumn *ref, const com::Variant &refValue,
                             const QString &contPrefix, const QString &refPrefix, QString &joinFrom,
                             QString &joinWhere, Kestrel_DatabaseType dbType, const QString &userSchema,
                             bool completeName, bool enableMatchInitial, const com::Variant &originalSelCriteria)
{
    Matcher matcher(cont, ref, refValue, contPrefix, refPrefix, joinFrom, joinWhere, dbType, userSchema, completeName,
                    enableMatchInitial, originalSelCriteria);
    return matcher.run();
}

QString GetRelationJoinCriteria(const clsDefColumn &cont, const clsDefColumn *ref,
                                const com::Variant &referencedOID, bool completeName, Kestrel_DatabaseType dbType,
                                const QString &contPrefix, const QString &refPrefix, QString &joinFrom,
                                QString &joinWhere, const QString &userSchema)
{
    QString comparison;
    if (referencedOID.isMissing()) {
        if (!ref) {
            RaiseLibraryError(QStringLiteral("GetRelationJoinCriteria"), krxrInvalidArgument,
                              QStringLiteral("specificare [p_colRef] oppure [p_vntReferencedOID]"));
        }
        if (cont.CustomField() || ref->CustomField()) {
            return GetFieldJoinCriteria(cont, ref, com::Variant::missing(), contPrefix, refPrefix, joinFrom, joinWhere,
                                        dbType, userSchema, completeName, true, com::Variant::missing());
        }
        comparison = QLatin1Char('=') + ref->DefinitionForQuery(true, refPrefix, completeName, dbType);
    } else {
        bool list = false;
        if (referencedOID.isString()) {
            const QString text = referencedOID.rawString();
            list = text.left(7).toUpper() == QLatin1String("SELECT ")
                || (text.contains(QLatin1Char(',')) && cont.NumericFieldTypeDB(false))
                || text.contains(QLatin1String("',"));
        }
        if (!list && cont.CustomField()) {
            return GetFieldJoinCriteria(cont, nullptr, referencedOID, contPrefix, refPrefix, joinFrom, joinWhere, dbType,
                                        userSchema, completeName, true, com::Variant::missing());
        }
        if (IsBlankValue(referencedOID)) comparison = QStringLiteral(" IS NULL");
        else if (list && referencedOID.rawString().left(7).toUpper() == QLatin1String("SELECT "))
            comparison = QStringLiteral(" IN (") + referencedOID.rawString() + QLatin1Char(')');
        else if (list) comparison = QStringLiteral(" IN (") + listLiterals(cont, referencedOID.rawString(), dbType) + QLatin1Char(')');
        else
            comparison = QLatin1Char('=')
                + cont.FormatValueForQueryEx(cont.FormatValueFilled(referencedOID, false, dbType != krxtUnknown), dbType);
    }
    return cont.DefinitionForQuery(true, contPrefix, completeName, dbType) + comparison;
}

QString GetSegmentPieceExpression(const clsDefColumn &column, int32_t start, int32_t length, const QString &text,
                                  Kestrel_DatabaseType dbType)
{
    const QString name = text.isEmpty() ? column.CompleteObjectName() : text;
    const bool partial = length != column.DataSizeDB() || start > 1;
    if (partial && !column.NumericFieldTypeDB(false) && length != 0)
        return GetSubstringExpression(name, dbType, start, length);
    return name;
}

QString GetSegmentCompareCriteria(const QString &contText, const QString &refText, int32_t contPosition,
                                  int32_t refPosition, Kestrel_DatabaseType dbType)
{
    if (contPosition == refPosition) return contText + QLatin1Char('=') + refText;
    const bool refIsPattern =
        contPosition > refPosition || (contPosition == 0 && !contText.endsWith(QLatin1Char('\'')));
    QString pattern = escapeLiteralWildcards(refIsPattern ? refText : contText, dbType);
    const QString &other = refIsPattern ? contText : refText;
    if (pattern.endsWith(QLatin1Char('\''))) pattern.insert(pattern.size() - 1, QLatin1Char('%'));
    else pattern += QStringLiteral(" & '%'");
    return other + QStringLiteral(" LIKE ") + pattern + GetLikeEscapeClause(dbType);
}

} // namespace modGlobal
