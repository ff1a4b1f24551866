/*
 * Holds the state of one position being entered: the mode (add, copy or change), the worker,
 * product and operation ids and price chosen, the id of the record last written, and the helper
 * list this workplace holds. The start methods set the mode and ids, chooseOperation fills in the
 * price, and figures turns them into display text. save checks the texts, writes through
 * PositionStore and then takes hold of the saved record's helper list through HelperStore, so only
 * one workplace edits it at a time. The helper methods work on that held list only, and finish or
 * releaseHelpers give it back.
 */
#include "register/position_entry.h"

#include "core/hours_limits.h"

#include "core/share_rates.h"
#include "core/reserved.h"

namespace tabel {
namespace {

// Stored in upper case and matched against upper-cased text, so any letter case in the operation
// text counts.
const QString kPaintMark = u"КРАСКА"_qs;

} // namespace

PositionEntry::PositionEntry(DataModule& dm, ShiftRegister& reg)
    : m_dm(dm), m_reg(reg), m_store(dm.db()), m_helperStore(dm.db()),
      m_helpers(dm.db(), u"person"_qs, HelperStore::listSql())
{
}

bool PositionEntry::isPainting(const QString& text)
{
    // The mark may be anywhere in the text: the dialog passes the whole operation text, while
    // startChange passes only the operation type.
    return text.toUpper().contains(kPaintMark);
}

std::optional<int> PositionEntry::wholeNumber(const QString& text)
{
    // Surrounding spaces are dropped; at most 9 ASCII digits with no sign, so toInt cannot
    // overflow: " 012 " gives 12, while "-5", "1,5" and "1234567890" give nothing.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return t.toInt();
}

QString PositionEntry::shown(const Decimal& d)
{
    // The decimal comma, as the grids show numbers.
    QString text = d.toString();
    return text.replace(u'.', u',');
}

QString PositionEntry::shownMoney(const Decimal& d)
{
    return roundMoney(d).toString(kMoneyPlaces).replace(u'.', u',');
}

void PositionEntry::startAdd()
{
    m_helpers.close();
    m_mode = Mode::Add;
    m_savedId = 0;
    m_recordId = 0;
    m_chooserStart.reset();
}

std::optional<PositionTexts> PositionEntry::startChange(bool copy)
{
    ResultSet& q = m_reg.curQuery();
    if (q.isEmpty())
        return std::nullopt;
    // The operation id tells share lines apart; helper and painting shares are edited through
    // their own dialogs, not here.
    const qint64 operId = q.value(u"o_id"_qs).toLongLong();
    // Helper and painting lines are not opened; a brigade line is.
    if (operId == kHelperShareId || operId == kPaintingShareId)
        return std::nullopt;
    m_mode = copy ? Mode::Copy : Mode::Change;
    m_savedId = 0;
    m_recordId = q.value(u"id"_qs).toLongLong();
    m_chooserStart = operId;
    // The record's price as stored; the base price is reset, so figures shows 0 for it until an
    // operation is chosen again.
    m_cena = Decimal::fromDouble(q.value(u"cena"_qs).toDouble());
    m_basePrice.reset();
    m_workerId = q.value(u"w_id"_qs).toLongLong();
    m_izdelId = q.value(u"i_id"_qs).toLongLong();
    m_operId = operId;

    PositionTexts t;
    const QString vid = q.value(u"vid"_qs).toString().trimmed();
    t.input.worker = q.value(u"fio"_qs).toString().trimmed();
    // The operation is shown as "mark; type; product kind".
    t.input.operation = q.value(u"marka"_qs).toString().trimmed() + u"; "_qs + vid + u"; "_qs
        + productKindText(q.value(u"naimen"_qs).toInt());
    t.input.kolVo = q.value(u"kol_vo"_qs).toString().trimmed();
    t.input.brak = q.value(u"brak"_qs).toString().trimmed();
    t.input.time = QString::number(q.value(u"time"_qs).toInt());
    t.input.date = q.value(u"data"_qs).toDate();
    // Only the operation type decides here, not the product's mark.
    t.colorEnabled = isPainting(vid);
    if (t.colorEnabled)
        t.input.color = q.value(u"color"_qs).toString();
    t.cena = shown(roundPrice(m_cena));
    // Кол-во is read as a decimal, and text that does not parse counts as 0 in the sum.
    const Decimal kolVo = Decimal::parse(t.input.kolVo).value_or(Decimal{});
    t.summa = shownMoney(kolVo * m_cena);
    return t;
}

void PositionEntry::startNew()
{
    // Unlike startAdd, this also forgets the chosen ids and price and lets go of the held helper
    // list.
    m_helpers.close();
    m_mode = Mode::Add;
    m_workerId = m_operId = m_izdelId = 0;
    m_cena = Decimal{};
    m_savedId = 0;
    m_recordId = 0;
    m_chooserStart.reset();
    releaseHelpers();
}

void PositionEntry::finish()
{
    // A saved position's helpers that were never saved are deleted before the hold is given up.
    if (m_savedId != 0)
        dropHelpers();
    m_helpers.close();
    releaseHelpers();
    m_mode = Mode::None;
}

void PositionEntry::chooseOperation(const PriceChoice& c)
{
    m_izdelId = c.izdelId;
    m_operId = c.operId;
    m_cena = c.cena;
    m_basePrice = c.normPrice;
}

PositionFigures PositionEntry::figures(const QString& kolVo) const
{
    PositionFigures f;
    f.cena = shown(roundPrice(m_cena));
    f.basePrice = shown(roundPrice(m_basePrice.value_or(Decimal{})));
    // Кол-во that is not a whole number counts as 0. The sum uses the unrounded price while the
    // price is shown rounded.
    const Decimal quantity = Decimal::fromInt(wholeNumber(kolVo).value_or(0));
    f.summa = shownMoney(quantity * m_cena);
    return f;
}

PositionEntry::SaveResult PositionEntry::save(const PositionInput& in)
{
    SaveResult r;
    const bool painting = isPainting(in.operation);
    // Colour is required only for a painting operation.
    if (in.worker.trimmed().isEmpty() || in.operation.trimmed().isEmpty() || in.kolVo.trimmed().isEmpty()
        || in.brak.trimmed().isEmpty() || (painting && in.color.trimmed().isEmpty())
        || in.time.trimmed().isEmpty()) {
        r.outcome = Outcome::Incomplete;
        return r;
    }
    Position p;
    // Only the first bad box is named, in the order Кол-во, Брак, Цвет, Время; an empty colour is
    // not parsed and keeps Position's default.
    const auto number = [&r](const QString& text, const QString& label, int& out) {
        const std::optional<int> n = wholeNumber(text);
        if (!n) {
            if (r.badField.isEmpty())
                r.badField = label;
            return;
        }
        out = *n;
    };
    number(in.kolVo, u"Кол-во"_qs, p.kolVo);
    number(in.brak, u"Брак"_qs, p.brak);
    if (!in.color.trimmed().isEmpty())
        number(in.color, u"Цвет"_qs, p.color);
    number(in.time, u"Время"_qs, p.time);
    if (!r.badField.isEmpty()) {
        r.outcome = Outcome::NotANumber;
        return r;
    }
    if (const std::optional<QString> wrong = hoursOutOfRange(p.time, u"Время"_qs, kMinShiftHours)) {
        r.outcome = Outcome::OutOfRange;
        r.message = *wrong;
        return r;
    }
    p.workerId = m_workerId;
    p.izdelId = m_izdelId;
    p.operId = m_operId;
    p.cena = roundPrice(m_cena);
    p.date = in.date;
    // A register shift outside 1..4 is written as shift 1.
    p.shift = m_reg.curSmena() >= 1 && m_reg.curSmena() <= 4 ? m_reg.curSmena() : 1;

    // Only Change overwrites the record it started from; Add and Copy insert a new one.
    const PositionStore::Result written = m_mode == Mode::Change ? m_store.change(m_recordId, p) : m_store.add(p);
    switch (written.outcome) {
    case PositionStore::Outcome::Duplicate:
        r.outcome = Outcome::Duplicate;
        return r;
    case PositionStore::Outcome::Gone:
        r.outcome = Outcome::Gone;
        // The register list is reopened so the record deleted elsewhere drops out of it.
        m_reg.curQuery().reopenKeepingRow();
        return r;
    case PositionStore::Outcome::ReferenceGone:
        r.outcome = Outcome::ReferenceGone;
        return r;
    case PositionStore::Outcome::Done:
        break;
    }
    m_savedId = written.id;
    // The written figures are kept for saveHelpers.
    m_saved = p;
    m_reg.curQuery().reopenKeepingRow();
    for (int shift = 1; shift <= 3; ++shift)
        m_dm.hTabel(shift).close();

    // The helper list of this position, kept by one workplace at a time.
    m_helpers.close();
    // Saving the same record again keeps the hold already taken; a new id gives up the old hold
    // first. When claim fails, m_claimed stays 0 and the helper list stays closed.
    if (m_claimed != m_savedId) {
        releaseHelpers();
        if (m_helperStore.claim(m_savedId))
            m_claimed = m_savedId;
    }
    r.helpersOpen = m_claimed == m_savedId;
    if (r.helpersOpen) {
        m_helpers.setParam(u"s_id"_qs, m_savedId);
        m_helpers.open();
    }
    return r;
}

PositionEntry::HelperOutcome PositionEntry::addHelper(qint64 workerId, const Decimal& hours, const PositionInput& in)
{
    const std::optional<int> kolVo = wholeNumber(in.kolVo);
    const std::optional<int> brak = wholeNumber(in.brak);
    const std::optional<int> time = wholeNumber(in.time);
    if (!kolVo || !brak || !time)
        return HelperOutcome::NotANumber;
    // The net quantity is Кол-во minus Брак: 10 and 2 give 8, priced against the time in hours.
    const std::optional<Decimal> rate = helperRate(m_cena, *kolVo - *brak, Decimal::fromInt(*time));
    if (!rate)
        return HelperOutcome::NoHours;
    m_helpers.close();
    HelperOutcome outcome = HelperOutcome::Added;
    try {
        m_helperStore.addEntry(m_savedId, workerId, *rate, hours);
    } catch (const DbError&) {
        outcome = HelperOutcome::Failed;
    }
    // The list is reopened even after a failed insert, so the grid shows what the database holds.
    m_helpers.setParam(u"s_id"_qs, m_savedId);
    m_helpers.open();
    return outcome;
}

void PositionEntry::removeCurrentHelper()
{
    if (m_helpers.isEmpty())
        return;
    m_helperStore.removeEntry(m_helpers.value(u"pt_id"_qs).toLongLong());
    m_helpers.reopen();
}

std::optional<int> PositionEntry::saveHelpers()
{
    // Without a saved position or with an empty list there is nothing to write, and 0 comes back.
    std::optional<int> written = 0;
    if (m_savedId != 0 && !m_helpers.isEmpty())
        written = m_helperStore.saveEntries(m_savedId, m_saved);
    m_helpers.close();
    m_reg.curQuery().reopenKeepingRow();
    return written;
}

void PositionEntry::dropHelpers()
{
    // Entries are deleted only while this workplace holds the saved position's list.
    if (m_claimed == m_savedId && m_savedId != 0)
        m_helperStore.dropEntries(m_savedId);
    m_helpers.close();
}

void PositionEntry::releaseHelpers()
{
    if (m_claimed == 0)
        return;
    // The hold is forgotten before release is called, so it is not kept even if release throws.
    const qint64 held = std::exchange(m_claimed, 0);
    m_helperStore.release(held);
}

} // namespace tabel
