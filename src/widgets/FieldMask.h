#pragma once
// Input masks in the form's own notation: "#" a digit, "9" an optional digit, "?" a letter;
// any other character stands for itself (a separator such as ":" or "."). Typed text is
// checked position by position; a separator the user skips is put in for them.
#include <QValidator>

class FieldMaskValidator : public QValidator {
public:
    explicit FieldMaskValidator(const QString& mask, QObject* parent = nullptr);

    const QString& mask() const { return mask_; }
    State validate(QString& input, int& pos) const override;

    // Acceptable when the whole mask is satisfied, Intermediate for a valid beginning,
    // Invalid otherwise. Pure: no separators are inserted.
    State check(const QString& text) const;

private:
    QString mask_;
};
