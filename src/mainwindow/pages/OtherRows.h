#pragma once
// The "Other" rows of the device pages' pop-ups: while the user edits (no opening, no report
// being loaded), choosing "Other" opens the window that adds a company, a device model or a
// result-software company.
class PageWindow;
class PopupMenu;

namespace OtherRows {
// "Other" is the chosen row (any case).
bool chosen(const PopupMenu* popup);
// A brand: the window adding a timing company; the model pop-up goes back to its first row.
bool brand(PageWindow& w, PopupMenu* brand, PopupMenu* model);
// A model: the window adding a device of the chosen brand's company.
bool model(PageWindow& w, PopupMenu* model, PopupMenu* brand);
// The result software: the window adding a result-software company.
bool software(PageWindow& w, PopupMenu* software);
}
