// The drop-down list every chooser is built on: its size from its frame, its list built on first
// use.
#include "compactcombobox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPixmap>
#include <QTest>

using namespace dunvari;

namespace {

// Compares a CompactComboBox with a plain QComboBox under Qt's
// AdjustToMinimumContentsLengthWithIcon policy, and checks when its drop-down view comes into
// being. Both boxes get the same font, picture size and entries; their size hints are compared
// first, then their drawn images at one common size. The one-colour icon made here is smaller than
// some of the picture sizes asked for, and the same for both boxes.
QIcon picture()
{
    QPixmap pixmap(16, 11);
    pixmap.fill(Qt::darkCyan);
    return QIcon(pixmap);
}

// The same entries in a box of each kind; the plain one sized by Qt's own policy.
void fill(QComboBox &box, bool pictures)
{
    // The long entry is listed but not current, so it would show in the size hint of a box that
    // measures its entries.
    box.addItem(QStringLiteral("Очень длинная запись, шире самой коробки"));
    box.addItem(QStringLiteral("/ [root]"));
    if (pictures)
        for (int i = 0; i < box.count(); ++i)
            box.setItemIcon(i, picture());
    box.setCurrentIndex(1);
}

} // namespace

class CompactComboBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void sizedAsQtsOwnPolicyAndDrawnTheSame_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<int>("pointSize");
        // An invalid QSize leaves the picture size unset on both boxes, which compares their
        // defaults.
        QTest::newRow("text, no picture size") << QSize() << false << 8;
        QTest::newRow("pictures at 16x11") << QSize(16, 11) << true << 8;
        QTest::newRow("pictures taller than the text") << QSize(30, 30) << true << 8;
        QTest::newRow("large text, small pictures") << QSize(16, 11) << true << 24;
    }

    void sizedAsQtsOwnPolicyAndDrawnTheSame()
    {
        QFETCH(QSize, pictureSize);
        QFETCH(bool, pictures);
        QFETCH(int, pointSize);
        QFont font;
        font.setPointSize(pointSize);

        QComboBox plain;
        plain.setFont(font);
        plain.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (pictureSize.isValid())
            plain.setIconSize(pictureSize);
        fill(plain, pictures);

        CompactComboBox compact;
        compact.setFont(font);
        if (pictureSize.isValid())
            compact.setPictureSize(pictureSize);
        fill(compact, pictures);

        QCOMPARE(compact.sizeHint(), plain.sizeHint());
        QCOMPARE(compact.minimumSizeHint(), plain.minimumSizeHint());

        plain.resize(160, plain.sizeHint().height());
        // Images of different sizes are unequal whatever they show, so both boxes take one size
        // before the grabs.
        compact.resize(plain.size());
        QCOMPARE(compact.grab().toImage(), plain.grab().toImage());
    }

    void theDropDownListIsBuiltOnFirstUse()
    {
        CompactComboBox box;
        box.setPictureSize(QSize(16, 11));
        fill(box, true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.repaint();
        // Looks among the child objects because calling view() on a QComboBox would itself build
        // the list.
        QVERIFY(box.findChild<QAbstractItemView *>() == nullptr);

        box.showPopup();
        QAbstractItemView *list = box.findChild<QAbstractItemView *>();
        QVERIFY(list != nullptr);
        // The picture size was set before the view existed, so it has to be handed on when the
        // view is built.
        QCOMPARE(list->iconSize(), QSize(16, 11));
        box.hidePopup();
    }
};

QTEST_MAIN(CompactComboBoxTest)
#include "compactcombobox_test.moc"
