// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The object names of the windows and their controls, in one place: the windows name their controls
// with these, the tests find them by these, and a window's look-up of another (isWindowOpen) uses
// them too. Each name says what the control is.
namespace controlname {

// The main window, its page, toolbar, folder menu and actions.
namespace mainwindow {
inline constexpr char mainWindow[] = "mainWindow";
inline constexpr char driveList[] = "driveList";
inline constexpr char networkButton[] = "networkButton";
inline constexpr char folderList[] = "folderList";
inline constexpr char pageList[] = "pageList";
inline constexpr char previousPageButton[] = "previousPageButton";
inline constexpr char pageCount[] = "pageCount";
inline constexpr char openPageButton[] = "openPageButton";
inline constexpr char nextPageButton[] = "nextPageButton";
inline constexpr char preview[] = "preview"; // + the slot, 0 to 4
inline constexpr char toolbarFrame[] = "toolbarFrame";
inline constexpr char lockButton[] = "lockButton";
inline constexpr char refreshButton[] = "refreshButton";
inline constexpr char searchButton[] = "searchButton";
inline constexpr char helpButton[] = "helpButton";
inline constexpr char informationButton[] = "informationButton";
inline constexpr char logo[] = "logo";
inline constexpr char makerLink[] = "makerLink";
inline constexpr char rollUpBar[] = "rollUpBar";
inline constexpr char restoreBar[] = "restoreBar";
inline constexpr char folderMenu[] = "folderMenu";
inline constexpr char webCatalogAction[] = "webCatalogAction";
inline constexpr char openFolderAction[] = "openFolderAction";
inline constexpr char addFavouriteAction[] = "addFavouriteAction";
inline constexpr char favouritesMenu[] = "favouritesMenu";
inline constexpr char recentMenu[] = "recentMenu";
inline constexpr char removeFavouriteMenu[] = "removeFavouriteMenu";
inline constexpr char refreshAction[] = "refreshAction";
inline constexpr char searchAction[] = "searchAction";
inline constexpr char rollUpAction[] = "rollUpAction";
inline constexpr char escapeAction[] = "escapeAction";
inline constexpr char lockAction[] = "lockAction";
inline constexpr char helpAction[] = "helpAction";
inline constexpr char informationAction[] = "informationAction";
inline constexpr char insertAction[] = "insertAction";
} // namespace mainwindow

// The block settings panel.
namespace settingspanel {
inline constexpr char settingsPanel[] = "settingsPanel";
inline constexpr char settingsFrame[] = "settingsFrame";
inline constexpr char commandLabel[] = "commandLabel";
inline constexpr char layerLabel[] = "layerLabel";
inline constexpr char layerColourLabel[] = "layerColourLabel";
inline constexpr char descriptionLabel[] = "descriptionLabel";
inline constexpr char commandField[] = "commandField";
inline constexpr char layerField[] = "layerField";
inline constexpr char layerColourBox[] = "layerColourBox";
inline constexpr char xrefSwitch[] = "xrefSwitch";
inline constexpr char explodeSwitch[] = "explodeSwitch";
inline constexpr char dimscaleSwitch[] = "dimscaleSwitch";
inline constexpr char descriptionView[] = "descriptionView";
inline constexpr char descriptionField[] = "descriptionField";
} // namespace settingspanel

// The "Password" prompt.
namespace passwordprompt {
inline constexpr char passwordPrompt[] = "passwordPrompt";
inline constexpr char frame[] = "frame";
inline constexpr char keyPicture[] = "keyPicture";
inline constexpr char passwordLabel[] = "passwordLabel";
inline constexpr char passwordField[] = "passwordField";
inline constexpr char changeButton[] = "changeButton";
inline constexpr char okButton[] = "okButton";
inline constexpr char cancelButton[] = "cancelButton";
} // namespace passwordprompt

// The "Change Password" dialog.
namespace changepassword {
inline constexpr char changePasswordDialog[] = "changePasswordDialog";
inline constexpr char okButton[] = "okButton";
inline constexpr char cancelButton[] = "cancelButton";
inline constexpr char frame[] = "frame";
inline constexpr char currentPasswordLabel[] = "currentPasswordLabel";
inline constexpr char newPasswordLabel[] = "newPasswordLabel";
inline constexpr char retypedPasswordLabel[] = "retypedPasswordLabel";
inline constexpr char currentPasswordField[] = "currentPasswordField";
inline constexpr char newPasswordField[] = "newPasswordField";
inline constexpr char retypedPasswordField[] = "retypedPasswordField";
} // namespace changepassword

// The search window.
namespace searchwindow {
inline constexpr char searchWindow[] = "searchWindow";
inline constexpr char searchTextLabel[] = "searchTextLabel";
inline constexpr char searchTextField[] = "searchTextField";
inline constexpr char searchButton[] = "searchButton";
inline constexpr char subfoldersBox[] = "subfoldersBox";
inline constexpr char resultsLabel[] = "resultsLabel";
inline constexpr char resultList[] = "resultList";
inline constexpr char previewLabel[] = "previewLabel";
inline constexpr char preview[] = "preview";
inline constexpr char descriptionView[] = "descriptionView";
inline constexpr char statusLine[] = "statusLine";
} // namespace searchwindow

// The "Create Web Catalog" dialog.
namespace webcatalog {
inline constexpr char webCatalogDialog[] = "webCatalogDialog";
inline constexpr char drawingList[] = "drawingList";
inline constexpr char createButton[] = "createButton";
inline constexpr char checkAllButton[] = "checkAllButton";
inline constexpr char uncheckAllButton[] = "uncheckAllButton";
inline constexpr char titleField[] = "titleField";
inline constexpr char countLabel[] = "countLabel";
inline constexpr char nameLabel[] = "nameLabel";
inline constexpr char descriptionLabel[] = "descriptionLabel";
inline constexpr char idropBox[] = "idropBox";
inline constexpr char previewPicture[] = "previewPicture";
inline constexpr char drawingListLabel[] = "drawingListLabel";
inline constexpr char titleLabel[] = "titleLabel";
} // namespace webcatalog

// The "iDrop Warning".
namespace idropwarning {
inline constexpr char idropWarning[] = "idropWarning";
inline constexpr char message[] = "message";
inline constexpr char okButton[] = "okButton";
} // namespace idropwarning

} // namespace controlname
