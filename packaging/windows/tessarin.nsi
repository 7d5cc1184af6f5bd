; SPDX-License-Identifier: GPL-3.0-or-later
; The installer a CAD office runs on every seat: Tessarin for all users in Program Files, a Start-menu
; entry, an uninstaller, the AutoCAD release written to AutoCAD.Version and, when given, the settings
; lock's initial password (its hashed form, from tessarin-cli password hash) written to Tessarin.pwd.
; AutoCAD loads the insertion routine from the autoloader bundle laid into its per-machine plug-in
; folder, %ProgramData%\Autodesk\ApplicationPlugins, which it trusts whatever SECURELOAD says.
;
; Over an earlier installation (an upgrade) it keeps that one's AutoCAD release and password unless
; new ones are given, waits until no Tessarin runs from the folder, and lets the earlier uninstaller
; remove exactly what it laid down, so that nothing this version no longer ships stays behind.
;
;   makensis -DVERSION=2.0.0 -DDEPLOY=<the folder cmake --install laid out> -DFILES=<uninstall list>
;            -DOUTFILE=<installer> tessarin.nsi                    (scripts/package-windows does this)
;
; Silent installation for deployment tools:
;   Tessarin-2.0.0-Setup.exe /S [/RELEASE=24] [/PASSWORDHASH=$argon2id$...] [/WAIT=60]
;                            [/NOBLOCKCOMMANDS] [/D=C:\Program Files\Tessarin]
;
; /NOBLOCKCOMMANDS  turns block commands off on this machine: the routine in AutoCAD then runs no
;          side file's command, from any folder. It is the machine policy BlockCommands = 0 under
;          HKLM\Software\Policies\Tessarin, which drafters cannot change and Group Policy may set as
;          well; an installation without the switch leaves that policy as it finds it.
; /WAIT=N  how many seconds a silent upgrade waits for a running Tessarin to close (60); exit code 3 when
;          it does not, 2 for a password hash that is not one, 4 when a folder it must make the
;          administrators' is a link

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include StrFunc.nsh
!include TextFunc.nsh

${StrStr}

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarin"
!define PLUGIN_FOLDER "$APPDATA\Autodesk\ApplicationPlugins"
!define POLICY_KEY "Software\Policies\Tessarin"

Name "Tessarin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tessarin"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tessarin ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Tessarin"
VIAddVersionKey /LANG=1033 "CompanyName" "Tessarin"
VIAddVersionKey /LANG=1033 "FileDescription" "Tessarin ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) the Tessarin developers"

Var Release
Var ReleaseGiven
Var PasswordHash
Var WaitSeconds
Var NoBlockCommands
Var ReleaseField
Var PasswordHashField

; Tessarin's own licence; a silent installation skips the page.
!insertmacro MUI_PAGE_LICENSE "${DEPLOY}\LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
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
    StrCpy $ReleaseGiven ""
    StrCpy $WaitSeconds 60
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/RELEASE=" $1
    ${IfNot} ${Errors}
        StrCpy $Release $1
        StrCpy $ReleaseGiven 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $0 "/NOBLOCKCOMMANDS" $1
    ${IfNot} ${Errors}
        StrCpy $NoBlockCommands 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $0 "/WAIT=" $1
    ${IfNot} ${Errors}
        IntOp $WaitSeconds $1 + 0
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
        ; Quotes around the value (/PASSWORDHASH="$argon2id$...") are the command line's, not the hash's.
        StrCpy $4 $PasswordHash 1 -1
        ${If} $4 == '"'
            StrCpy $PasswordHash $PasswordHash -1
        ${EndIf}
        StrCpy $4 $PasswordHash 1
        ${If} $4 == '"'
            StrCpy $PasswordHash $PasswordHash "" 1
        ${EndIf}
    ${EndIf}
    Call KeepInstalledRelease
    ${If} ${Silent}
        Call CheckPasswordHash
        ${If} $0 != ""
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

; An upgrade keeps the release the earlier installation was told, unless a new one is given.
Function KeepInstalledRelease
    ${If} $ReleaseGiven == ""
    ${AndIf} ${FileExists} "$INSTDIR\AutoCAD.Version"
        ClearErrors
        FileOpen $0 "$INSTDIR\AutoCAD.Version" r
        FileRead $0 $1
        FileClose $0
        ${TrimNewLines} $1 $1
        ${IfNot} ${Errors}
        ${AndIf} $1 != ""
            StrCpy $Release $1
        ${EndIf}
    ${EndIf}
FunctionEnd

Function DirectoryLeave
    Call KeepInstalledRelease
FunctionEnd

; $0: empty when $PasswordHash is empty or an Argon2id hash as tessarin-cli password hash makes it,
; else why not. Anything else would lock the settings for good, or put more than one line in the file.
Function CheckPasswordHash
    StrCpy $0 ""
    ${If} $PasswordHash != ""
        StrCpy $1 $PasswordHash 10
        ${StrStr} $2 $PasswordHash " "
        ${StrStr} $3 $PasswordHash "$\r"
        ${StrStr} $4 $PasswordHash "$\n"
        ${If} $1 != "$$argon2id$$"
        ${OrIf} $2 != ""
        ${OrIf} $3 != ""
        ${OrIf} $4 != ""
            StrCpy $0 "The password hash is not one that tessarin-cli password hash makes (it begins with $$argon2id$$)."
        ${EndIf}
    ${EndIf}
FunctionEnd

; Sets $0 to 1 when PROGRAM of the installation runs: a running program's file cannot be opened for writing.
!macro MarkIfRunning PROGRAM
    ${If} ${FileExists} "$INSTDIR\${PROGRAM}"
        ClearErrors
        FileOpen $1 "$INSTDIR\${PROGRAM}" a
        ${If} ${Errors}
            StrCpy $0 1
        ${Else}
            FileClose $1
        ${EndIf}
    ${EndIf}
!macroend

; Waits until no Tessarin of the installation runs: the user closes it and retries, or a silent
; installation waits /WAIT seconds and ends with exit code 3.
Function WaitUntilClosed
    StrCpy $5 0
    ${Do}
        StrCpy $0 ""
        !insertmacro MarkIfRunning "tessarin.exe"
        !insertmacro MarkIfRunning "tessarin-cli.exe"
        !insertmacro MarkIfRunning "tessarin-cli-full.exe"
        ${If} $0 == ""
            Return
        ${EndIf}
        ${If} ${Silent}
            ${If} $5 >= $WaitSeconds
                SetErrorLevel 3
                Quit
            ${EndIf}
            Sleep 1000
            IntOp $5 $5 + 1
        ${Else}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Tessarin is running from $INSTDIR.$\r$\nClose it everywhere it is open on this computer, then click Retry." IDRETRY +2
            Quit
        ${EndIf}
    ${Loop}
FunctionEnd

; A folder made the administrators' alone before anything is laid into it: owned by Administrators,
; Administrators and the system change it, users read and run it, nothing inherited (well-known SIDs,
; so that a localised Windows understands them). Refuses a folder that is a reparse point (a junction
; planted in its place). On return $0 is empty, or says what went wrong.
!macro MakePrivateFolder folder
    CreateDirectory "${folder}"
    System::Call 'kernel32::GetFileAttributesW(w "${folder}") i .r1'
    IntOp $2 $1 & 0x400 ; FILE_ATTRIBUTE_REPARSE_POINT
    ${If} $1 = -1
        StrCpy $0 "${folder} cannot be made."
    ${ElseIf} $2 <> 0
        StrCpy $0 "${folder} is a link (a reparse point), not a folder: remove it and install again."
    ${Else}
        StrCpy $0 ""
        nsExec::ExecToLog 'icacls "${folder}" /setowner *S-1-5-32-544 /T /C'
        Pop $1
        nsExec::ExecToLog 'icacls "${folder}" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
        Pop $1
    ${EndIf}
!macroend

; Whether $INSTDIR lies in Program Files: the folder itself or below it, letter case aside; "C:\Program
; Files-X" is not. Sets $3 to 1 or 0.
Function IsInProgramFiles
    StrCpy $3 0
    ${If} $INSTDIR == $PROGRAMFILES64
        StrCpy $3 1
    ${Else}
        StrLen $1 "$PROGRAMFILES64\"
        StrCpy $2 $INSTDIR $1
        ${If} $2 == "$PROGRAMFILES64\"
            StrCpy $3 1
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
    ${NSD_CreateLabel} 0 46u 100% 28u "The initial password of the settings lock, in its hashed form (made by tessarin-cli password hash). Left empty, an installed password is kept; with none, the block settings cannot be unlocked until one is set."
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
    Call CheckPasswordHash
    ${If} $0 != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION $0
        Abort
    ${EndIf}
FunctionEnd

Section "Tessarin"
    InitPluginsDir
    Call WaitUntilClosed
    ; The earlier installation's uninstaller removes what it laid down; its password survives.
    ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
        ${If} ${FileExists} "$INSTDIR\Tessarin.pwd"
            CopyFiles /SILENT "$INSTDIR\Tessarin.pwd" "$PLUGINSDIR"
        ${EndIf}
        ; /UPGRADE: the machine's policies stay, they are the office's and outlive a version.
        ExecWait '"$INSTDIR\Uninstall.exe" /S /UPGRADE _?=$INSTDIR'
        ${If} $PasswordHash == ""
        ${AndIf} ${FileExists} "$PLUGINSDIR\Tessarin.pwd"
            CopyFiles /SILENT "$PLUGINSDIR\Tessarin.pwd" "$INSTDIR"
        ${EndIf}
    ${EndIf}

    ; Outside Program Files the folder would inherit its parent's rights, often "every user may change",
    ; and a folder made there in advance keeps its maker as owner: then anyone could plant a DLL or swap
    ; the password file. It is made the administrators' before anything is laid into it.
    Call IsInProgramFiles
    ${If} $3 = 0
        !insertmacro MakePrivateFolder "$INSTDIR"
        ${If} $0 != ""
            MessageBox MB_OK|MB_ICONSTOP $0 /SD IDOK
            SetErrorLevel 4
            Quit
        ${EndIf}
    ${EndIf}
    SetOutPath "$INSTDIR"
    File /r /x Tessarin.bundle /x AutoCAD.Version "${DEPLOY}\*.*"

    ; AutoCAD loads the bundle's routine as trusted, for every user. Any user may make folders in
    ; ProgramData, so a bundle folder found there (made before this installation, or in the gap of an
    ; upgrade) is nobody's to trust: it goes, and is made anew as the administrators' alone, empty,
    ; before the routine is laid into it.
    RMDir /r "${PLUGIN_FOLDER}\Tessarin.bundle"
    CreateDirectory "${PLUGIN_FOLDER}"
    !insertmacro MakePrivateFolder "${PLUGIN_FOLDER}\Tessarin.bundle"
    ${If} $0 == ""
        ; What a planter slipped in before the rights changed goes too.
        RMDir /r "${PLUGIN_FOLDER}\Tessarin.bundle\Contents"
        Delete "${PLUGIN_FOLDER}\Tessarin.bundle\*.*"
    ${EndIf}
    ${If} $0 != ""
        MessageBox MB_OK|MB_ICONSTOP $0 /SD IDOK
        SetErrorLevel 4
        Quit
    ${EndIf}
    SetOutPath "${PLUGIN_FOLDER}\Tessarin.bundle"
    File /r "${DEPLOY}\Tessarin.bundle\*.*"
    SetOutPath "$INSTDIR"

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

    ; The 64-bit view (SetRegView 64 in .onInit) is the one a 64-bit AutoCAD reads.
    ${If} $NoBlockCommands == 1
        WriteRegDWORD HKLM "${POLICY_KEY}" "BlockCommands" 0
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
    ; The bundle's folder is ours by name; the plug-in folder stays unless nothing else is in it.
    RMDir /r "${PLUGIN_FOLDER}\Tessarin.bundle"
    RMDir "${PLUGIN_FOLDER}"
    RMDir "$APPDATA\Autodesk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; Taken away with Tessarin, not when an upgrade clears the way for the next version.
    ${un.GetParameters} $0
    ClearErrors
    ${un.GetOptions} $0 "/UPGRADE" $1
    ${If} ${Errors}
        DeleteRegValue HKLM "${POLICY_KEY}" "BlockCommands"
        DeleteRegKey /ifempty HKLM "${POLICY_KEY}"
    ${EndIf}
SectionEnd
