#pragma once

// The speed and unit lists' drop-down list, filled by number and changed only by the user.
#include "compactcombobox.h"
#include <cstdint>

// A drop-down list that allows only a pick. Entries carry a 32-bit number; the program fills and
// selects without raising anything, and `changed` fires only when the user moves the selection.
class ComboBox : public dunvari::CompactComboBox
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget *parent = nullptr);

    void Clear();
    void Append(const QString &caption, std::int32_t number);
    // Position of the first entry with number, or -1.
    int FindNumber(std::int32_t number) const;
    // Selects the entry at index, or none for -1.
    void Select(int index);
    // Position of the selected entry, or -1.
    int Selected() const;
    std::int32_t Number(int index) const;

    // Suspends redrawing while the list is filled; resumes it also when a fill fails.
    class UpdateBracket
    {
    public:
        explicit UpdateBracket(ComboBox *list);
        ~UpdateBracket();
        UpdateBracket(const UpdateBracket &) = delete;
        UpdateBracket &operator=(const UpdateBracket &) = delete;

    private:
        ComboBox *m_list;
    };

signals:
    void changed();

private:
    void userActivated(int index);

    int m_lastIndex = -1;
};
