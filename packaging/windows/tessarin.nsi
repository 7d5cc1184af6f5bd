; The installer a CAD office runs on every seat: Tessarin for all users in Program Files, a Start-menu
; entry, an uninstaller, the AutoCAD release written to AutoCAD.Version and, when given, the settings
; lock's initial password (its hashed form, from tessarin-cli password hash) written to Tessarin.pwd.
;
;   makensis -DVERSION=2.0.0 -DDEPLOY=<the folder cmake --install laid out> -DFILES=<uninstall list>
;            -DOUTFILE=<installer> tessarin.nsi                    (scripts/package-windows does this)
;
; Silent installation for deployment tools:
;   Tessarin-2.0.0-Setup.exe /S [/RELEASE=24] [/PASSWORDHASH=$argon2id$...] [/D=C:\Program Files\Tessarin]

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include StrFunc.nsh

${StrStr}

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarin"

Name "Tessarin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tessarin"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tessarin ${VERSION}"

Var Release
Var PasswordHash
Var ReleaseField
Var PasswordHashField

!insertmacro MUI_PAGE_DIRECTORY
Page custom SettingsPage SettingsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext all
    SetRegView 64
    StrCpy $Release "24"
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/RELEASE=" $1
    ${IfNot} ${Errors}
        StrCpy $Release $1
    ${EndIf}
    ; The hash holds "/" (base64), so it runs to the next " /" rather than the next "/".
    ${StrStr} $1 $0 "/PASSWORDHASH="
    ${If} $1 != ""
        StrCpy $1 $1 "" 14
        ${StrStr} $2 $1 " /"
        StrLen $3 $1
        StrLen $4 $2
        IntOp $3 $3 - $4
        StrCpy $PasswordHash $1 $3
        StrCpy $4 $PasswordHash 1 -1
        ${If} $4 == '"'
            StrCpy $PasswordHash $PasswordHash -1
        ${EndIf}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function SettingsPage
    !insertmacro MUI_HEADER_TEXT "AutoCAD and the settings lock" "Which AutoCAD Tessarin works with, and how the block settings unlock."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 20u "The AutoCAD release number Tessarin talks to (24 for AutoCAD 2021 to 2024, 25 for 2025):"
    Pop $0
    ${NSD_CreateText} 0 22u 50u 12u $Release
    Pop $ReleaseField
    ${NSD_CreateLabel} 0 46u 100% 28u "The initial password of the settings lock, in its hashed form (made by tessarin-cli password hash). Left empty, the block settings cannot be unlocked until one is set."
    Pop $0
    ${NSD_CreateText} 0 76u 100% 12u $PasswordHash
    Pop $PasswordHashField
    nsDialogs::Show
FunctionEnd

Function SettingsPageLeave
    ${NSD_GetText} $ReleaseField $Release
    ${NSD_GetText} $PasswordHashField $PasswordHash
    ${If} $Release == ""
        MessageBox MB_OK|MB_ICONEXCLAMATION "Give the AutoCAD release number, for example 24."
        Abort
    ${EndIf}
FunctionEnd

Section "Tessarin"
    SetOutPath "$INSTDIR"
    File /r "${DEPLOY}\*.*"

    FileOpen $0 "$INSTDIR\AutoCAD.Version" w
    FileWrite $0 "$Release$\r$\n"
    FileClose $0

    ${If} $PasswordHash != ""
        FileOpen $0 "$INSTDIR\Tessarin.pwd" w
        FileWrite $0 "$PasswordHash$\r$\n"
        FileClose $0
        ; Program Files is not the users' to write: changing the password later takes an administrator,
        ; as the lock is the CAD manager's.
    ${EndIf}

    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateDirectory "$SMPROGRAMS\Tessarin"
    CreateShortcut "$SMPROGRAMS\Tessarin\Tessarin.lnk" "$INSTDIR\tessarin.exe"
    CreateShortcut "$SMPROGRAMS\Tessarin\Tessarin Help.lnk" "$INSTDIR\tessarin-help.html"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tessarin"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tessarin"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessarin.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; Only what the installer laid down goes: a folder chosen for it may hold more.
    !include "${FILES}"
    Delete "$INSTDIR\AutoCAD.Version"
    Delete "$INSTDIR\Tessarin.pwd"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Tessarin\Tessarin.lnk"
    Delete "$SMPROGRAMS\Tessarin\Tessarin Help.lnk"
    RMDir "$SMPROGRAMS\Tessarin"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
