/*
 * Checks how a painter's pay is split from a share of output money: shareRate divides money by
 * hours, and painterPay turns that rate into a per-hour amount and a total for the hours worked,
 * in Painting or Brigade mode. Zero hours yield no rate or pay. The fixed markers of the two modes
 * and which item types count as painting are checked as plain values.
 */
#include "core/painting_shares.h"

#include <QTest>

using namespace tabel;

Q_DECLARE_METATYPE(tabel::ShareMode)

namespace {

// Dereferences the parse result unchecked, so it must only be given text that parses.
Decimal dec(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

} // namespace

class TestPaintingShares : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pay_data();
    void pay();
    void noHoursNoRate();
    void paintingTypes();
};

// One share taken from an output of `money` in `hours`, the painter worked
// `worked` hours.
void TestPaintingShares::pay_data()
{
    // The rows are consistent with a per-hour amount of rate × 1.2 for Painting and rate × 0.7 for
    // Brigade, with the total taken as worked × that product and rounded once. For example, 33.33
    // × 0.7 × 8 = 186.648 gives 186.65.
    QTest::addColumn<ShareMode>("mode");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<int>("worked");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("perHour");
    QTest::addColumn<QString>("total");
    const auto P = ShareMode::Painting;
    const auto B = ShareMode::Brigade;
    QTest::newRow("painter 8 h of 120.00 in 6 h") << P << "120.00" << "6" << 8 << "20.00" << "24.00" << "192.00";
    QTest::newRow("brigade 8 h of 120.00 in 6 h") << B << "120.00" << "6" << 8 << "20.00" << "14.00" << "112.00";
    // Rounded once: 8 x 40.00 would be 320.00.
    QTest::newRow("painter, total not from rounded rate") << P << "100.00" << "3" << 8 << "33.33" << "40.00" << "319.97";
    QTest::newRow("brigade, total not from rounded rate") << B << "100.00" << "3" << 8 << "33.33" << "23.33" << "186.65";
    // 1.25 ÷ 2 = 0.625 gives 0.62. Then 0.62 × 1.2 = 0.744 gives 0.74, and × 8 = 5.952 gives 5.95.
    QTest::newRow("rate tie to even") << P << "1.25" << "2" << 8 << "0.62" << "0.74" << "5.95";
    // 0.15 × 0.7 = 0.105 is a tie that goes to the even 0.10. In the next row 0.035 goes up to
    // 0.04.
    QTest::newRow("total tie down to even") << B << "0.15" << "1" << 1 << "0.15" << "0.10" << "0.10";
    QTest::newRow("total tie up to even") << B << "0.05" << "1" << 1 << "0.05" << "0.04" << "0.04";
    QTest::newRow("no hours worked") << P << "120.00" << "6" << 0 << "20.00" << "24.00" << "0.00";
}

void TestPaintingShares::pay()
{
    QFETCH(ShareMode, mode);
    QFETCH(QString, money);
    QFETCH(QString, hours);
    QFETCH(int, worked);
    const Decimal h = *Decimal::parse(hours);
    const std::optional<Decimal> rate = shareRate(*Decimal::parse(money), h);
    QVERIFY(rate);
    QTEST(rate->toString(2), "rate");
    // Money is passed back as the rounded rate times the hours, so painterPay starts from 33.33 ×
    // 3 = 99.99 rather than from the original 100.00.
    const std::optional<PainterPay> pay = painterPay(*rate * h, h, worked, mode);
    QVERIFY(pay);
    QTEST(pay->perHour.toString(2), "perHour");
    QTEST(pay->total.toString(2), "total");
}

void TestPaintingShares::noHoursNoRate()
{
    // Zero hours give no rate and no pay, whatever the money.
    QVERIFY(!shareRate(dec("120.00"), dec("0")));
    QVERIFY(!painterPay(dec("0"), dec("0"), 8, ShareMode::Painting));
    QCOMPARE(shareMarker(ShareMode::Painting), 7780);
    QCOMPARE(shareMarker(ShareMode::Brigade), 7781);
}

void TestPaintingShares::paintingTypes()
{
    // Of the types 1 to 4, only 2 and 3 count as painting.
    QVERIFY(!isPaintingType(1));
    QVERIFY(isPaintingType(2));
    QVERIFY(isPaintingType(3));
    QVERIFY(!isPaintingType(4));
}

QTEST_GUILESS_MAIN(TestPaintingShares)
#include "tst_painting_shares.moc"
