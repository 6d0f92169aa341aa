// The base of every settings page: the same load, validate-and-save cycle
// (LoadValues when the page is made and after each apply, SaveValues on
// apply), the sheet's title taken from the page's caption, the wizard's
// buttons by the page's place, and Enter and Esc kept from closing the sheet.
#pragma once

#include <afxdlgs.h>

class CSettingsPage : public CPropertyPage {
public:
    explicit CSettingsPage(UINT nIDTemplate);

    // Fills the controls from the engine.
    virtual void LoadValues() {}
    // Whether Cancel may close the sheet.
    virtual BOOL CanCancel() { return TRUE; }
    // Checks the controls and writes them into the engine; FALSE refuses the
    // apply. Overrides end by calling this one, which clears the modified flag.
    virtual BOOL SaveValues();

    // The page sits in a sheet run as a wizard.
    BOOL IsWizardMode() const;

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL OnQueryCancel() override { return CanCancel() != 0; }
    void OnReset() override {}
    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange*) override {}
    // Says why a value was refused, in a message box over the page.
    void TellRefusal(LPCTSTR lpszText);
};
