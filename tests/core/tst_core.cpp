/*
 * Table-driven checks of the core helpers: exact decimal arithmetic with round-half-to-even,
 * parsing and division, text fitted to a code-point limit, decimal-separator normalization,
 * build-stamp parsing, role codes and their policies, and helper pay. Each _data method supplies
 * rows, and its paired slot fetches them and compares with the expected text. Money and rates are
 * compared as fixed-place strings, so the rounding rule is visible in every row.
 */
#include "core/build_stamp.h"
#include "core/decimal.h"
#include "core/decimal_text.h"
#include "core/roles.h"
#include "core/share_rates.h"
#include "core/typed_text.h"

#include <QTest>

using namespace tabel;

class TestCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundingOfDoubles_data();
    void roundingOfDoubles();
    void decimalArithmeticIsExact();
    void parseRejectsGarbage();
    void division_data();
    void division();
    void normalizeDecimal_data();
    void normalizeDecimal();
    void buildStamp_data();
    void buildStamp();
    void roles_data();
    void roles();
    void rolePolicies();
    void helperMoney_data();
    void helperMoney();
    void typedTextFitsItsColumn_data();
    void typedTextFitsItsColumn();
};

// The limit counts code points, not UTF-16 units, and a surrogate pair is never split.
void TestCore::typedTextFitsItsColumn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("kept");
    const QString emoji = u"😀"_qs; // two UTF-16 units, one character for the server
    // Four letters plus the emoji make exactly five code points, so the emoji stays and the
    // trailing b is cut.
    QTest::newRow("emoji at the limit is kept whole") << QString(4, u'a') + emoji + u"b"_qs << 5 << QString(4, u'a') + emoji;
    // The five letters fill the limit. The emoji would be the sixth code point, so it is dropped
    // whole and no lone high surrogate is left behind.
    QTest::newRow("emoji past the limit is not halved") << QString(5, u'a') + emoji << 5 << QString(5, u'a');
    // Tab, escape, CR, LF and U+2028 are all removed, which leaves five letters.
    QTest::newRow("control characters dropped") << u"a\tb\u001bc\r\nd\u2028e"_qs << 10 << u"abcde"_qs;
    QTest::newRow("lone surrogate dropped") << u"a"_qs + QChar(0xD83D) + u"b"_qs << 10 << u"ab"_qs;
    QTest::newRow("Cyrillic and blanks untouched") << u" Ёж  "_qs << 10 << u" Ёж  "_qs;
}

void TestCore::typedTextFitsItsColumn()
{
    QFETCH(QString, typed);
    QFETCH(int, limit);
    QFETCH(QString, kept);
    const QString fitted = tabel::fitTypedText(typed, limit);
    QCOMPARE(fitted, kept);
    // The result must also fit the limit when counted in code points.
    QVERIFY(tabel::codePointCount(fitted) <= limit);
}

// Rows round half to even on the decimal value the double prints as. For example, 1.00005 to 4
// places ends at an even 0 and stays 1.0000, while 1.00015 goes up to the even 2.
void TestCore::roundingOfDoubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    // The double nearest 2.675 lies below it: rounding must see the decimal.
    QTest::newRow("2.675 up to even") << 2.675 << 2 << "2.68";
    QTest::newRow("2.665 down to even") << 2.665 << 2 << "2.66";
    QTest::newRow("15.75 stays") << 15.75 << 2 << "15.75";
    QTest::newRow("negative tie") << -2.675 << 2 << "-2.68";
    QTest::newRow("0.5 to 0") << 0.5 << 0 << "0";
    QTest::newRow("1.5 to 2") << 1.5 << 0 << "2";
    QTest::newRow("2.5 to 2") << 2.5 << 0 << "2";
    QTest::newRow("price tie down") << 1.00005 << 4 << "1.0000";
    QTest::newRow("price tie up") << 1.00015 << 4 << "1.0002";
    QTest::newRow("price above tie") << 0.84751 << 4 << "0.8475";
    // As a double, 1.1 * 3 is slightly above 3.3, yet it still prints as 3.30.
    QTest::newRow("1.1 x 3 as computed") << 1.1 * 3 << 2 << "3.30";
    QTest::newRow("padding") << 7.0 << 2 << "7.00";
    // 1234567.125 is exact in binary, so it is a true tie and goes to the even 2.
    QTest::newRow("large money") << 1234567.125 << 2 << "1234567.12";
}

void TestCore::roundingOfDoubles()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(QString, expected);
    QCOMPARE(Decimal::fromDouble(value).toString(places), expected);
    // Rounding and printing must agree: the rounded Decimal equals the parsed expected text.
    QCOMPARE(Decimal::fromDouble(value).rounded(places), *Decimal::parse(expected));
}

// Sums of parsed decimals are exact, so 0.1 + 0.2 compares equal to 0.3, which plain doubles would
// not.
void TestCore::decimalArithmeticIsExact()
{
    const Decimal a = *Decimal::parse(u"0.1"_qs);
    const Decimal b = *Decimal::parse(u"0.2"_qs);
    QCOMPARE(a + b, *Decimal::parse(u"0.3"_qs));
    // (kol_vo - brak) x cena of a line, then money rounding.
    const Decimal money = Decimal::fromInt(37) * Decimal::fromDouble(0.8475);
    QCOMPARE(money.toString(), u"31.3575"_qs);
    // 31.3575 to two places has 75 beyond the kopeck, so it rounds up to 31.36.
    QCOMPARE(roundMoney(money).toString(), u"31.36"_qs);
    // A comma is accepted as the decimal separator, and toString with no places drops trailing
    // zeros: 2 − 2.50 prints as -0.5.
    QCOMPARE((Decimal::fromInt(2) - *Decimal::parse(u"2,50"_qs)).toString(), u"-0.5"_qs);
    // Equality ignores trailing zeros.
    QVERIFY(*Decimal::parse(u"1.10"_qs) == *Decimal::parse(u"1.1"_qs));
    QVERIFY(*Decimal::parse(u"-1"_qs) < Decimal());
}

void TestCore::parseRejectsGarbage()
{
    // Each of these is refused: empty text, a lone sign, two points, trailing letters, an inner
    // blank, a lone point and non-ASCII digits.
    for (const QString& bad : {u""_qs, u"-"_qs, u"1.2.3"_qs, u"12a"_qs, u"1 000"_qs, u"."_qs, u"١٢"_qs})
        QVERIFY2(!Decimal::parse(bad), qPrintable(bad));
    // Surrounding blanks are trimmed before parsing.
    QCOMPARE(Decimal::parse(u" 12,5 "_qs)->toString(), u"12.5"_qs);
}

// divided rounds the quotient half to even at the given places and returns no value when the
// divisor is zero, even a zero written with places such as 0.00.
void TestCore::division_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected"); // empty: no quotient
    QTest::newRow("amount without the coefficient") << "100" << "1.2" << 3 << "83.333";
    QTest::newRow("tie to even down") << "0.25" << "1" << 1 << "0.2";
    QTest::newRow("tie to even up") << "0.35" << "1" << 1 << "0.4";
    // 0.3 / 1.2 = 0.25 exactly; a digit beyond the tie must round up.
    QTest::newRow("exact tie") << "0.3" << "1.2" << 1 << "0.2";
    QTest::newRow("just above the tie") << "0.3000000000001" << "1.2" << 1 << "0.3";
    QTest::newRow("negative") << "-100" << "1.2" << 2 << "-83.33";
    // 2.5 ÷ −1 = −2.5, a tie that goes to the even −2.
    QTest::newRow("negative divisor tie") << "2.5" << "-1" << 0 << "-2";
    QTest::newRow("per hour") << "1234.56" << "37" << 2 << "33.37";
    // 1 ÷ 0.0003 = 3333.33…, which rounds to 3333 with no places, so the result may have fewer
    // places than the divisor.
    QTest::newRow("fewer places than the divisor") << "1" << "0.0003" << 0 << "3333";
    QTest::newRow("zero divisor") << "5" << "0.00" << 2 << "";
}

void TestCore::division()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, places);
    QFETCH(QString, expected);
    const auto q = Decimal::parse(a)->divided(*Decimal::parse(b), places);
    if (expected.isEmpty()) {
        QVERIFY(!q);
        return;
    }
    QVERIFY(q);
    QCOMPARE(q->toString(places), expected);
}

// delim is both read and updated. With an empty or point delimiter the first comma becomes a point
// and delim becomes a point. With a comma delimiter a point becomes a comma. Text with no
// separator leaves both unchanged.
void TestCore::normalizeDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delim");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("delimAfter");
    QTest::newRow("comma, no delimiter yet") << "12,5" << "" << "12.5" << ".";
    QTest::newRow("comma, point") << "12,5" << "." << "12.5" << ".";
    QTest::newRow("only the first comma") << "1,2,3" << "" << "1.2,3" << ".";
    QTest::newRow("no separator: untouched") << "7" << "" << "7" << "";
    QTest::newRow("point to database comma") << "12.5" << "," << "12,5" << ",";
    // Only the comma is replaced, so the point already in 1.234,5 stays and the result holds two
    // points.
    QTest::newRow("comma wins over point") << "1.234,5" << "." << "1.234.5" << ".";
}

void TestCore::normalizeDecimal()
{
    QFETCH(QString, text);
    QFETCH(QString, delim);
    QFETCH(QString, expected);
    QFETCH(QString, delimAfter);
    QCOMPARE(tabel::normalizeDecimal(text, delim), expected);
    // The delimiter variable itself must have changed as the row says.
    QCOMPARE(delim, delimAfter);
}

// Date and time text in the Mmm dd yyyy and hh:mm:ss layout becomes a yyyymmdd number and seconds
// since midnight: 22:40:58 gives 22 × 3600 + 40 × 60 + 58 = 81658. A zero stampDate marks rows
// that must not parse.
void TestCore::buildStamp_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("stampDate");
    QTest::addColumn<int>("stampTime");
    QTest::newRow("october evening") << "Oct 15 2024" << "22:40:58" << 20241015 << 81658;
    QTest::newRow("padded day") << "Jan  1 2025" << "00:00:07" << 20250101 << 7;
    QTest::newRow("december") << "Dec 31 2026" << "23:59:59" << 20261231 << 86399;
    QTest::newRow("unknown month") << "Foo 15 2024" << "22:40:58" << 0 << 0;
    QTest::newRow("bad time") << "Oct 15 2024" << "22-40-58" << 0 << 0;
}

void TestCore::buildStamp()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(int, stampDate);
    QFETCH(int, stampTime);
    const auto stamp = parseBuildStamp(date.toLatin1().constData(), time.toLatin1().constData());
    if (stampDate == 0) {
        QVERIFY(!stamp);
        return;
    }
    QVERIFY(stamp);
    QCOMPARE(stamp->date, stampDate);
    QCOMPARE(stamp->time, stampTime);
    // The text form joins the date number and the seconds with a point.
    QCOMPARE(BuildStamp({20241015, 81658}).text(), u"20241015.81658"_qs);
    // The date decides before the time.
    QVERIFY(BuildStamp({20241016, 5}) > BuildStamp({20241015, 80000}));
}

// Surrounding blanks are trimmed, while letter case and an inner blank make a code refused.
void TestCore::roles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("role");
    QTest::newRow("admin long") << "61730482" << int(Role::Administrator);
    QTest::newRow("admin short") << "5306" << int(Role::Administrator);
    QTest::newRow("blanks around") << "  5306 " << int(Role::Administrator);
    QTest::newRow("analyst") << "vatrik" << int(Role::Analyst);
    QTest::newRow("foremen") << "plobend" << int(Role::Foremen);
    QTest::newRow("storekeeper") << "trovu" << int(Role::Storekeeper);
    QTest::newRow("other case") << "VATRIK" << int(Role::Refused);
    QTest::newRow("empty") << "" << int(Role::Refused);
    QTest::newRow("inner blank") << "53 06" << int(Role::Refused);
}

void TestCore::roles()
{
    QFETCH(QString, code);
    QFETCH(int, role);
    QCOMPARE(int(roleForCode(code)), role);
}

void TestCore::rolePolicies()
{
    // An empty registerDisabled list leaves nothing on the register disabled for the
    // administrator.
    QVERIFY(policyFor(Role::Administrator).registerDisabled.isEmpty());
    QVERIFY(!policyFor(Role::Foremen).okToggle);
    QVERIFY(policyFor(Role::Storekeeper).finishedProductsOnly);
    QVERIFY(policyFor(Role::Storekeeper).reportsDisabled.contains(u"Button6"_qs));
    QVERIFY(!policyFor(Role::Foremen).registerDisabled.contains(u"Button1"_qs));
}

// The helper's rate and pay: 0.7 × price × good pieces ÷ hours to the
// kopeck, then hours × rate.
void TestCore::helperMoney_data()
{
    // An empty rate means helperRate returns no value. The sum is helper hours times the rate
    // already rounded to the kopeck.
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("goodPieces");
    QTest::addColumn<int>("positionHours");
    QTest::addColumn<int>("helperHours");
    QTest::addColumn<QString>("rate"); // empty: no rate
    QTest::addColumn<QString>("sum");
    // 0.7 × 2.00 × 90 ÷ 8 = 15.75, and 4 × 15.75 = 63.00.
    QTest::newRow("100 - 10 at 2.00 in 8 h, helper 4 h") << "2.00" << 90 << 8 << 4 << "15.75" << "63.00";
    QTest::newRow("helper 1 h") << "2.00" << 90 << 8 << 1 << "15.75" << "15.75";
    // 0.7 × 0.4125 × 10 ÷ 4 = 0.721875, 0.7 × 1.5 × 5 ÷ 2 = 2.625 (a tie: even)
    QTest::newRow("rounds down below the half") << "0.4125" << 10 << 4 << 3 << "0.72" << "2.16";
    QTest::newRow("tie goes to even") << "1.5" << 5 << 2 << 2 << "2.62" << "5.24";
    QTest::newRow("tie goes to even, up") << "1.5" << 7 << 2 << 1 << "3.68" << "3.68"; // 3.675
    // 0.7 × 6 × 90 ÷ 8 = 47.25, and 4 × 47.25 = 189.00.
    QTest::newRow("day-off overtime price 3 × 2.00") << "6.0000" << 90 << 8 << 4 << "47.25" << "189.00";
    QTest::newRow("no good pieces") << "2.00" << 0 << 8 << 4 << "0.00" << "0.00";
    // Zero position hours give no rate, because the division would be by zero.
    QTest::newRow("no hours: no rate") << "2.00" << 90 << 0 << 4 << "" << "";
}

void TestCore::helperMoney()
{
    QFETCH(QString, price);
    QFETCH(int, goodPieces);
    QFETCH(int, positionHours);
    QFETCH(int, helperHours);
    QFETCH(QString, rate);
    QFETCH(QString, sum);
    const std::optional<Decimal> r = helperRate(*Decimal::parse(price), goodPieces, Decimal::fromInt(positionHours));
    QCOMPARE(r.has_value(), !rate.isEmpty());
    if (!r)
        return;
    QCOMPARE(r->toString(2), rate);
    QCOMPARE(shareSum(*r, Decimal::fromInt(helperHours)).toString(2), sum);
}

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
