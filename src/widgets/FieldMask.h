#pragma once
// Input masks in the form's own notation: "#" a digit, "9" an optional digit, "?" a letter;
// a backslash makes the next character a fixed literal ("\:" a colon, "\." a point); any other
// character stands for itself. Typed text is checked position by position; a literal the user
// skips is put in for them. The mask never changes a text that program code sets.
#include <QValidator>

class FieldMaskValidator : public QValidator {
public:
    explicit FieldMaskValidator(const QString& mask, QObject* parent = nullptr);

    const QString& mask() const { return mask_; }
    State validate(QString& input, int& pos) const override;

    // Acceptable when the whole mask is satisfied, Intermediate for a valid beginning,
    // Invalid otherwise. Pure: no separators are inserted.
    State check(const QString& text) const;

    // One position of the mask.
    struct Slot {
        QChar c;      // '#', '9', '?' or the literal
        bool literal; // stands for itself
    };

private:
    QString mask_;
    QList<Slot> slots_;
};
