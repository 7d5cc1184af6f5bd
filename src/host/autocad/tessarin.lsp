;;; tessarin.lsp -- the routine inside AutoCAD that carries out Tessarin's insertions.
;;; SPDX-License-Identifier: GPL-3.0-or-later
;;;
;;; Tessarin hands a drawing over through AutoCAD's user variables and one command (see
;;; docs/host-protocol.md in Tessarin's sources): it sets USERS5 to the start marker, USERS1 to USERS4
;;; and USERR1 to USERR3 to the drawing and its block settings, and sends TessarinIn. This file
;;; defines that command and tessarininfo. TessarinIn answers in USERS5: running while it waits for
;;; the drafter, done when it has finished, cancelled when the drafter pressed Escape there, failed
;;; (with the reason) when it could not insert; tessarininfo answers done.
;;;
;;; What it does, in order: the drawing must be there (findfile); the target layer is made with its
;;; colour, or, already there, keeps its own and is thawed, unlocked and turned on; the block's name
;;; is the file's base name with the characters AutoCAD refuses in names replaced by "_"; a block of
;;; that name already in the drawing is redefined from the library drawing only when the drafter says
;;; so; scale and rotation are set before the drafter picks the point, so the block is dragged at its
;;; true size; and only the block just inserted is ever exploded. It changes no other layer, object
;;; or setting of the drawing. A block's command is code from the library folder: it runs only where
;;; AutoCAD itself would load code from that folder (SECURELOAD and TRUSTEDPATHS), and never where
;;; the machine's policy turned block commands off.
;;;
;;; AutoLISP keeps functions and variables under one name: never give a local or an argument the
;;; name of a function (a local named `command` hides AutoCAD's command function).
;;;
;;; Tessarin's installer has AutoCAD 2021 and later load it in every drawing: the Tessarin.bundle
;;; folder in %ProgramData%\Autodesk\ApplicationPlugins, which AutoCAD trusts. Elsewhere, load it
;;; with APPLOAD and its Startup Suite, or a line (load "tessarin.lsp") in acaddoc.lsp, from a
;;; folder on AutoCAD's support file search path and in TRUSTEDPATHS (see SECURELOAD).

(vl-load-com)

;; What Tessarin and this routine agree on; Tessarin's side is src/insert/insertionprotocol.h.
(setq tessarin:start-marker "Tessarin:start"
      tessarin:running-marker "Tessarin:running"
      tessarin:done-marker "Tessarin:done"
      tessarin:cancelled-marker "Tessarin:cancelled"
      tessarin:failed-marker "Tessarin:failed"
      tessarin:confirmation "USERS5"
      tessarin:command "USERS1"
      tessarin:layer "USERS2"
      tessarin:colour "USERS3"
      tessarin:drawing "USERS4"
      tessarin:dimscale "USERR1"
      tessarin:explode "USERR2"
      tessarin:xref "USERR3"
)

;; The system variables the routine changes while it works, and their values then: no echo of the
;; routine's own commands. ATTREQ is never touched: AutoCAD keeps it in the registry, one value for
;; every open drawing and the next start, so a change would reach the drafter's other drawings while
;; the routine waits, and outlive a crash.
(setq tessarin:working-values '(("CMDECHO" . 0)))
;; Every variable the routine may change, restored when it ends however it ends. XREFLAYER exists
;; from AutoCAD 2018.1 on; where it does not, it is left alone.
(setq tessarin:saved-names '("CLAYER" "CMDECHO" "XREFLAYER"))

;; The routine's own state, so that an error is told apart from the drafter's Escape without reading
;; AutoCAD's words, which a localised AutoCAD translates: the drafter can cancel only where the
;; routine waits for them (tessarin:waiting), and the routine's own refusals carry their reason
;; (tessarin:failure). tessarin:saved holds the drafter's own values of tessarin:saved-names;
;; tessarin:changed says what the routine has already changed in the drawing, for a cancel after it;
;; tessarin:undo-group whether it opened an UNDO group that it must close.
(setq tessarin:waiting nil
      tessarin:failure nil
      tessarin:saved nil
      tessarin:changed nil
      tessarin:undo-group nil
)

;; One double-click is one step for U: the layer made, the block, its explosion and a layer opened
;; all come back together. Only where undo records commands one by one (UNDOCTL: on, not limited to
;; one) and no group of the drafter's own is open (it takes the routine's work in as it is).
(defun tessarin:begin-undo-group (/ control)
  (setq control (getvar "UNDOCTL"))
  (if (and control (= (logand control 11) 1))
    (progn
      (command-s "._UNDO" "_BEgin")
      (setq tessarin:undo-group T)
    )
  )
)

;; Closes the routine's UNDO group, after its work or its failure; a command still in progress (the
;; one the drafter cancelled has ended) is left to AutoCAD.
(defun tessarin:end-undo-group ()
  (if (and tessarin:undo-group (= (logand (getvar "CMDACTIVE") 1) 0))
    (progn
      (setq tessarin:undo-group nil)
      (command-s "._UNDO" "_End")
    )
  )
)

(defun tessarin:save-variables (names)
  (mapcar '(lambda (name) (cons name (getvar name))) names)
)

(defun tessarin:restore-variables (saved)
  (foreach pair saved
    (if (and (cdr pair) (/= (getvar (car pair)) (cdr pair)))
      (setvar (car pair) (cdr pair))
    )
  )
)

;; Ends the routine with `reason`, which Tessarin shows the drafter.
(defun tessarin:fail (reason)
  (setq tessarin:failure reason)
  (exit)
)

;; A switch of the block settings: USERR1 to USERR3 hold 0.0 or 1.0 (AutoCAD keeps them as reals).
(defun tessarin:switch-on (name / value)
  (setq value (getvar name))
  (and value (/= (fix value) 0))
)

;; The colour number of a colour entry: "42", one of Tessarin's list with its name ("7 White",
;; "8 Dark Grey"), or one of the names -LAYER takes for 1 to 7 ("Red"); nil for anything else
;; ("255,0,0", "999", "7 Purple").
(defun tessarin:colour-number (entry / number names)
  (setq names '("RED" "YELLOW" "GREEN" "CYAN" "BLUE" "MAGENTA" "WHITE" "DARK GREY" "LIGHT GREY")
        number (atoi entry)
  )
  (cond
    ((member (strcase entry) '("RED" "YELLOW" "GREEN" "CYAN" "BLUE" "MAGENTA" "WHITE"))
     (- 8 (length (member (strcase entry) '("RED" "YELLOW" "GREEN" "CYAN" "BLUE" "MAGENTA" "WHITE"))))
    )
    ((or (< number 1) (> number 255)) nil)
    ((= entry (itoa number)) number)
    ((and (<= number 9) (= (strcase entry) (strcat (itoa number) " " (nth (1- number) names)))) number)
  )
)

;; A true colour entry, "R,G,B" with each of red, green and blue a whole number from 0 to 255, as
;; -LAYER's Truecolor option takes it; nil for anything else.
(defun tessarin:true-colour (entry / at comma channel count ok)
  (setq at 1
        count 0
        ok T
  )
  (while (and ok (<= at (1+ (strlen entry))))
    (setq comma (vl-string-search "," entry (1- at))
          channel (substr entry at (if comma (- (1+ comma) at) (strlen entry)))
          ok (and (/= channel "")
                  (= channel (itoa (atoi channel)))
                  (<= 0 (atoi channel) 255)
             )
          count (1+ count)
          at (if comma (+ comma 2) (+ (strlen entry) 2))
    )
  )
  (if (and ok (= count 3))
    entry
  )
)

;; The block's name: the file's base name with each character AutoCAD refuses in a name (snvalid's
;; list) made "_", so "Door, 90.dwg" gives "Door_ 90" and a name never holds the "=" of name=path.
(defun tessarin:block-name (path / name)
  (setq name (vl-string-translate "<>/\\\":;?*|,=`" "_____________" (vl-filename-base path)))
  (if (snvalid name)
    name
    (tessarin:fail (strcat "\"" (vl-filename-base path) "\" cannot be made a block name"))
  )
)

;; A layer's name as a -LAYER name list takes it: each character such a list reads as a wildcard, or
;; as the comma between names, escaped with "`", so that the list names this layer alone ("~TEMP"
;; would be every layer but TEMP, "A.1" would be A-1 too).
(defun tessarin:name-list (name / at letter escaped)
  (setq at 1
        escaped ""
  )
  (while (<= at (strlen name))
    (setq letter (substr name at 1)
          escaped (strcat escaped (if (vl-string-search letter "#@.*?~[]-,`") "`" "") letter)
          at (1+ at)
    )
  )
  escaped
)

;; Whether a layer's table record says it is frozen or locked (group 70) or off (a negative colour).
(defun tessarin:layer-closed-p (record)
  (or (/= (logand (cdr (assoc 70 record)) 5) 0) (< (cdr (assoc 62 record)) 0))
)

;; Makes the target layer the current one. A layer the routine makes gets the entry's colour; a layer
;; already in the drawing is the drafter's and keeps its colour and every other property (one line
;; says so when the entry names another colour), except that a frozen, locked or off one is thawed,
;; unlocked and turned on first, and the drafter told: the block must land where it can be seen and
;; worked on. Only this layer is touched.
(defun tessarin:make-layer (layer colour / record number rgb listed held)
  (if (not (snvalid layer))
    (tessarin:fail (strcat "\"" layer "\" is not a layer name AutoCAD takes"))
  )
  (setq number (tessarin:colour-number colour)
        rgb (tessarin:true-colour colour)
        record (tblsearch "LAYER" layer)
  )
  (if (and record (tessarin:layer-closed-p record))
    (progn
      ;; -LAYER's own options: entmod ignores group 70 of a table record, so it cannot thaw or unlock.
      (setq listed (tessarin:name-list layer))
      (command-s "._-LAYER" "_Thaw" listed "_Unlock" listed "_ON" listed "")
      (if (tessarin:layer-closed-p (tblsearch "LAYER" layer))
        (tessarin:fail (strcat "layer " layer " is frozen, locked or off, and cannot be changed"))
      )
      (princ (strcat "\nTessarinIn: layer " layer " was frozen, locked or off: it is thawed, unlocked and on."))
    )
  )
  ;; Make takes one name, never a pattern. The colour goes to the layer just made, through the name
  ;; list's default (the current layer): a name typed there would be read as a pattern.
  (cond
    ((and number (not record)) (command-s "._-LAYER" "_Make" layer "_Color" (itoa number) "" ""))
    ((and rgb (not record)) (command-s "._-LAYER" "_Make" layer "_Color" "_Truecolor" rgb "" ""))
    (t (command-s "._-LAYER" "_Make" layer ""))
  )
  (if (/= (strcase (getvar "CLAYER")) (strcase layer))
    (tessarin:fail (strcat "layer " layer " could not be made current"))
  )
  ;; The layer's own colour as it would be given: its true colour (group 420, 0xRRGGBB), else its number.
  (if record
    (setq held (if (assoc 420 record)
                 (strcat (itoa (/ (cdr (assoc 420 record)) 65536)) ","
                         (itoa (rem (/ (cdr (assoc 420 record)) 256) 256)) "," (itoa (rem (cdr (assoc 420 record)) 256))
                 )
                 (itoa (abs (cdr (assoc 62 record))))
               )
    )
  )
  (cond
    ((and record (or number rgb) (/= held (if number (itoa number) rgb)))
     (princ (strcat "\nTessarinIn: layer " layer " is already in the drawing and keeps its colour " held
                    "; the block's colour " colour " is for a layer it makes."
            )
     )
    )
    ((and (not record) (not number) (not rgb) (/= colour ""))
     (princ (strcat "\nTessarinIn: \"" colour "\" is no colour AutoCAD takes: layer " layer " keeps its colour."))
    )
  )
)

;; Lets the drafter pick the insertion point, with scale and rotation set before it, so the drag shows
;; the true size for blocks that scale uniformly and others alike, then answer whatever the command
;; asks after it. The command must still be waiting for its point, or what follows would reach the
;; Command prompt.
(defun tessarin:place (scale what)
  (if (= (logand (getvar "CMDACTIVE") 1) 0)
    (tessarin:fail (strcat "AutoCAD could not " what))
  )
  (setq tessarin:waiting T)
  ;; With CMDECHO 0 AutoCAD may show the drafter none of its own prompts: this line says what is asked.
  (princ (strcat "\nTessarinIn: pick the point to " what " (Escape cancels)."))
  (command "_Scale" scale "_Rotate" 0 pause)
  ;; A block with attributes now asks for their values, as AutoCAD's own INSERT does with the
  ;; drafter's ATTREQ: the drafter answers each prompt, shown with the drafter's own CMDECHO, until
  ;; the command has finished.
  (if (/= (logand (getvar "CMDACTIVE") 1) 0)
    (tessarin:restore-variables (list (assoc "CMDECHO" tessarin:saved)))
  )
  (while (/= (logand (getvar "CMDACTIVE") 1) 0)
    (command pause)
  )
  (setq tessarin:waiting nil)
)

;; Whether the command line made a new entity since `before`: the one it made, or nil.
(defun tessarin:made-since (before / newest)
  (setq newest (entlast))
  (if (and newest (not (equal newest before)))
    newest
  )
)

;; Inserts the drawing as a block. A block of the same name already in the drawing is redefined from
;; the library drawing when the drafter says so, else inserted as it stands; an external reference of
;; that name is never touched. Exploded when asked: the block just inserted, and nothing else.
(defun tessarin:insert (drawing scale explode / name existing spec before inserted)
  (setq name (tessarin:block-name drawing)
        existing (tblsearch "BLOCK" name)
        spec (strcat name "=" drawing)
  )
  (cond
    ((and existing (= (logand (cdr (assoc 70 existing)) 4) 4))
     (tessarin:fail (strcat "the drawing already holds an external reference named " name
                            ": a block of that name cannot be inserted"
                    )
     )
    )
    (existing
     (initget "Yes No")
     (setq tessarin:waiting T)
     (if (/= (getkword (strcat "\nBlock " name
                               " is already defined. Redefine it from the library drawing? [Yes/No] <No>: "
                       )
             )
             "Yes"
         )
       (setq spec name)
     )
     (setq tessarin:waiting nil)
    )
  )
  (setq before (entlast))
  (command "._-INSERT" spec)
  (if (and existing (/= spec name))
    (progn
      (command "_Yes") ; AutoCAD's own question: Block "name" already exists. Redefine it?
      ;; Done now, in every insertion of the block, whatever the drafter does at the point.
      (setq tessarin:changed (strcat "block " name " was redefined from the library drawing"))
    )
  )
  (tessarin:place scale (strcat "insert " drawing))
  (if (not (setq inserted (tessarin:made-since before)))
    (tessarin:fail (strcat "nothing was inserted from " drawing))
  )
  (if explode
    (progn
      ;; EXPLODE from a program takes one object and ends: no answer follows it.
      (command "._EXPLODE" inserted)
      (if (entget inserted)
        (princ (strcat "\nTessarinIn: block " name " could not be exploded (is its layer locked?)."))
      )
    )
  )
)

;; A path as the routine compares paths: upper case, "\" for "/", its "." and ".." parts resolved, a
;; server's "\\" kept at its start.
(defun tessarin:path-key (path / key root at end part parts)
  (setq key (strcase (vl-string-translate "/" "\\" path))
        root ""
        at 0
  )
  (if (= (substr key 1 2) "\\\\")
    (setq root "\\\\"
          key (substr key 3)
    )
  )
  (setq key (strcat key "\\"))
  (while (setq end (vl-string-search "\\" key at))
    (setq part (substr key (1+ at) (- end at))
          at (1+ end)
    )
    (cond
      ((member part '("" ".")))
      ((= part "..") (setq parts (cdr parts)))
      (t (setq parts (cons part parts)))
    )
  )
  (setq key root)
  (foreach part (reverse parts)
    (setq key (strcat key (if (= key root) "" "\\") part))
  )
  key
)

;; Whether an external reference's stored path (group 1) names `drawing`'s file. With REFPATHTYPE at
;; its default AutoCAD stores a path relative to the drawing's folder ("..\..\Lib\Grid.dwg"): it is
;; found as AutoCAD finds it, from the drawing's folder (DWGPREFIX), then on the search path.
(defun tessarin:same-file-p (stored drawing / full found)
  (setq full (if (or (= (substr stored 2 1) ":") (member (substr stored 1 1) '("\\" "/")))
               stored
               (strcat (getvar "DWGPREFIX") stored)
             )
  )
  (or (= (tessarin:path-key full) (tessarin:path-key drawing))
      (and (setq found (findfile stored)) (= (tessarin:path-key found) (tessarin:path-key drawing)))
  )
)

;; Attaches the drawing as an external reference on the current layer, whatever XREFLAYER says
;; (the routine restores it). A block of that name, or an external reference of it from another file,
;; is never taken over.
(defun tessarin:attach (drawing scale / name existing before)
  (setq name (vl-filename-base drawing)
        existing (tblsearch "BLOCK" name)
  )
  (if (not (snvalid name))
    (tessarin:fail (strcat "\"" name "\" is not a name AutoCAD takes for an external reference"))
  )
  (cond
    ((and existing (/= (logand (cdr (assoc 70 existing)) 4) 4))
     (tessarin:fail (strcat "the drawing already holds a block named " name
                            ": it cannot be attached as an external reference under that name"
                    )
     )
    )
    ((and existing (not (tessarin:same-file-p (cdr (assoc 1 existing)) drawing)))
     (tessarin:fail (strcat "an external reference named " name " is already attached from "
                            (cdr (assoc 1 existing))
                    )
     )
    )
  )
  (if (getvar "XREFLAYER")
    (setvar "XREFLAYER" ".")
  )
  (setq before (entlast))
  (command "._-XREF" "_Attach" drawing)
  (tessarin:place scale (strcat "attach " drawing))
  (if (not (tessarin:made-since before))
    (tessarin:fail (strcat "nothing was attached from " drawing))
  )
)

;; Whether a block's command reads as AutoLISP: it begins with "(" and its parentheses close, outside
;; strings and comments. One pass over the character codes: the work grows with the text's length,
;; not with its square (substr and strlen each go through the whole text).
(defun tessarin:lisp-text-p (source / codes code depth escaped in-string in-comment ok)
  (setq codes (vl-string->list (vl-string-trim " \t\r\n" source))
        depth 0
        ok (= (car codes) 40) ; "("
  )
  (while (and ok codes)
    (setq code (car codes)
          codes (cdr codes)
    )
    (cond
      (in-comment (if (= code 10) (setq in-comment nil)))     ; to the line's end
      (escaped (setq escaped nil))                            ; the character after a "\" in a string
      (in-string
       (cond
         ((= code 92) (setq escaped T))                        ; "\\"
         ((= code 34) (setq in-string nil))                    ; "\""
       )
      )
      ((= code 34) (setq in-string T))
      ((= code 59) (setq in-comment T))                        ; ";"
      ((= code 40) (setq depth (1+ depth)))
      ((= code 41) (setq depth (1- depth) ok (>= depth 0)))    ; ")"
    )
  )
  (and ok (not in-string) (= depth 0))
)

;; A folder's path as the trust check compares it: upper case, "\" for "/", no "\" at its end.
(defun tessarin:folder-key (folder)
  (setq folder (strcase (vl-string-translate "/" "\\" (vl-string-trim " \t\"" folder))))
  (while (and (> (strlen folder) 0) (= (substr folder (strlen folder)) "\\"))
    (setq folder (substr folder 1 (1- (strlen folder))))
  )
  folder
)

;; Whether a folder's path names a folder plainly: none of its parts is "." or "..", which could walk
;; it out of a trusted folder while its spelling still begins with that folder's.
(defun tessarin:plain-folder-p (key / parts at part)
  (setq key (strcat key "\\")
        at 0
        parts T
  )
  (while (and parts (setq part (vl-string-search "\\" key at)))
    (if (and (> part at) (= (vl-string-trim "." (substr key (1+ at) (- part at))) ""))
      (setq parts nil)
    )
    (setq at (1+ part))
  )
  parts
)

;; Whether AutoCAD itself would load code from `folder` without asking: it is named in TRUSTEDPATHS
;; (the ";"-separated list, its entries perhaps in quotes), or lies below an entry that ends in "\...".
;; AutoCAD also trusts its own folders and the plug-in folder implicitly; a library is in neither, and
;; the routine trusts no folder that TRUSTEDPATHS does not name.
(defun tessarin:trusted-folder-p (folder / key paths at end entry trusted)
  (setq key (tessarin:folder-key folder)
        paths (strcat (cond ((getvar "TRUSTEDPATHS")) ("")) ";")
        at 0
  )
  (if (and (/= key "") (tessarin:plain-folder-p key))
    (while (and (not trusted) (setq end (vl-string-search ";" paths at)))
      (setq entry (tessarin:folder-key (substr paths (1+ at) (- end at)))
            at (1+ end)
      )
      (cond
        ((member entry '("" ".")))
        ((and (> (strlen entry) 4) (= (substr entry (- (strlen entry) 3)) "\\..."))
         (setq entry (substr entry 1 (- (strlen entry) 4)))
         (if (or (= key entry) (= (substr key 1 (1+ (strlen entry))) (strcat entry "\\")))
           (setq trusted T)
         )
        )
        ((= key entry) (setq trusted T))
      )
    )
  )
  trusted
)

;; Text as the drafter is shown it on the command line: "\" and each control character written as
;; AutoLISP writes them in a string, so that nothing in it moves the cursor, clears the line or passes
;; for the question's own words.
(defun tessarin:shown-text (source / at letter code shown)
  (setq at 1
        shown ""
  )
  (while (<= at (strlen source))
    (setq letter (substr source at 1)
          code (ascii letter)
          shown (strcat shown
                        (cond
                          ((= letter "\\") "\\\\")
                          ((= code 10) "\\n")
                          ((= code 13) "\\r")
                          ((= code 9) "\\t")
                          ((= code 27) "\\e")
                          ((or (< code 32) (= code 127))
                           (strcat "\\" (itoa (/ code 64)) (itoa (rem (/ code 8) 8)) (itoa (rem code 8)))
                          )
                          (letter)
                        )
                )
          at (1+ at)
    )
  )
  shown
)

;; Whether the seat's administrator turned block commands off: Tessarin's installation switch writes
;; BlockCommands = 0 under the machine's policies, which drafters cannot change.
(defun tessarin:block-commands-off-p (/ value)
  (setq value (vl-registry-read "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Tessarin" "BlockCommands"))
  (and value (not (member value '(1 "1"))))
)

;; A block's command is code from the library folder, which anyone who can write a side file there
;; wrote. It runs only where AutoCAD itself would load code from that folder (SECURELOAD, TRUSTEDPATHS);
;; with SECURELOAD 1, outside those folders, the drafter is shown the command and its folder and asked,
;; No by default. `source` is the text read once from USERS1: what is checked and shown is what runs.
(defun tessarin:allow-command (source folder / secureload)
  (setq secureload (cond ((getvar "SECURELOAD")) (1)))
  (cond
    ((tessarin:block-commands-off-p)
     (tessarin:fail "block commands are turned off on this computer: its administrator installed Tessarin without them")
    )
    ((or (= secureload 0) (tessarin:trusted-folder-p folder)))
    ((= secureload 1)
     (princ (strcat "\nTessarinIn: the block's command comes from " folder
                    ", a folder that is not in TRUSTEDPATHS:\n  " (tessarin:shown-text source)
            )
     )
     (initget "Yes No")
     (setq tessarin:waiting T)
     (if (/= (getkword "\nRun this command from an untrusted folder? [Yes/No] <No>: ") "Yes")
       (exit) ; the drafter said No: ends as a cancel, nothing run
     )
     (setq tessarin:waiting nil)
    )
    (t
     (tessarin:fail (strcat "the block's command was not run: " folder
                            " is not in TRUSTEDPATHS, and SECURELOAD 2 runs code from trusted folders alone"
                    )
     )
    )
  )
)

;; A drawing with a command runs it instead of being inserted: every expression of it, in order. Its
;; errors are caught here (vl-catch-all-apply), and what it did to *error* or to USERS5 is undone, so
;; that neither its own *error*, nor one it cleared, nor a USERS5 it set can keep the routine from
;; giving its own answer.
(defun tessarin:run-command (source drawing / outcome)
  (if (not (tessarin:lisp-text-p source))
    (tessarin:fail (strcat "the block's command is not AutoLISP: " (tessarin:shown-text source)))
  )
  (tessarin:allow-command source (vl-filename-directory drawing))
  (tessarin:begin-undo-group)
  (setq outcome (vl-catch-all-apply 'eval (list (read (strcat "(progn " source "\n)")))))
  (setq *error* tessarin:error)
  (setvar tessarin:confirmation tessarin:running-marker)
  (if (vl-catch-all-error-p outcome)
    (tessarin:fail (strcat "the block's command failed: " (vl-catch-all-error-message outcome)))
  )
)

(defun tessarin:place-drawing (drawing layer colour / scale)
  (if (not (findfile drawing))
    (tessarin:fail (strcat "drawing not found: " drawing))
  )
  (tessarin:begin-undo-group)
  (setq scale 1.0)
  (if (and (tessarin:switch-on tessarin:dimscale) (> (getvar "DIMSCALE") 0.0))
    (setq scale (getvar "DIMSCALE"))
  )
  (if (/= layer "")
    (tessarin:make-layer layer colour)
  )
  (if (tessarin:switch-on tessarin:xref)
    (tessarin:attach drawing scale)
    (tessarin:insert drawing scale (tessarin:switch-on tessarin:explode))
  )
)

;; Tells Tessarin how the run ended, when the run was Tessarin's.
(defun tessarin:answer (marker)
  (if (= (getvar tessarin:confirmation) tessarin:running-marker)
    (setvar tessarin:confirmation marker)
  )
)

;; TessarinIn's *error*: ends the undo group, restores what the routine changed, and answers
;; Tessarin (failed, cancelled, or what stays changed after a cancel).
(defun tessarin:error (message)
  (tessarin:end-undo-group)
  (tessarin:restore-variables tessarin:saved)
  (cond
    (tessarin:failure
     (tessarin:answer (strcat tessarin:failed-marker ": " tessarin:failure))
     (princ (strcat "\nTessarinIn: " tessarin:failure))
    )
    ;; A cancel after a change the drawing keeps is no plain cancel: the drafter is told what stays.
    ((and tessarin:waiting tessarin:changed)
     (tessarin:answer (strcat tessarin:cancelled-marker ": " tessarin:changed "; no new insertion was placed"))
     (princ (strcat "\nTessarinIn: " tessarin:changed "; no new insertion was placed."))
    )
    (tessarin:waiting (tessarin:answer tessarin:cancelled-marker))
    (t
     (tessarin:answer (strcat tessarin:failed-marker ": " message))
     (princ (strcat "\nTessarinIn: " message))
    )
  )
  (setq tessarin:waiting nil
        tessarin:failure nil
        tessarin:changed nil
  )
  (princ)
)

(defun c:TessarinIn (/ *error* lisp-command)
  (setq tessarin:waiting nil
        tessarin:failure nil
        tessarin:changed nil
        tessarin:undo-group nil
        tessarin:saved (tessarin:save-variables tessarin:saved-names)
  )
  (setq *error* tessarin:error)
  (if (/= (getvar tessarin:confirmation) tessarin:start-marker)
    (princ "\nTessarinIn carries out insertions handed over by Tessarin: double-click a drawing there.")
    (progn
      (setvar tessarin:confirmation tessarin:running-marker)
      ;; While a reference is edited in place, whatever is made joins its working set and is saved
      ;; into the reference's own file.
      (if (/= (cond ((getvar "REFEDITNAME")) ("")) "")
        (tessarin:fail (strcat "the reference " (getvar "REFEDITNAME")
                               " is being edited in place: save or discard its changes (REFCLOSE) first"
                       )
        )
      )
      (foreach pair tessarin:working-values
        (setvar (car pair) (cdr pair))
      )
      (setq lisp-command (getvar tessarin:command))
      (if (/= (vl-string-trim " \t\r\n" lisp-command) "")
        (tessarin:run-command lisp-command (getvar tessarin:drawing))
        (tessarin:place-drawing (getvar tessarin:drawing) (getvar tessarin:layer) (getvar tessarin:colour))
      )
      (tessarin:end-undo-group)
      (tessarin:restore-variables tessarin:saved)
      (setvar tessarin:confirmation tessarin:done-marker)
    )
  )
  (princ)
)

(defun c:tessarininfo ()
  (princ "\nTessarin's insertion routine is loaded: TessarinIn inserts the drawings double-clicked in Tessarin.")
  (princ (strcat "\nLast drawing handed over: "
                 (if (= (getvar tessarin:drawing) "") "none" (getvar tessarin:drawing))
         )
  )
  ;; LISPSYS 0 runs AutoLISP without Unicode: paths outside the ANSI code page cannot reach it.
  (princ (strcat "\nLISPSYS: " (if (getvar "LISPSYS") (itoa (getvar "LISPSYS")) "none (before AutoCAD 2021)")))
  ;; Tells Tessarin that the routine answered.
  (setvar tessarin:confirmation tessarin:done-marker)
  (princ)
)

(princ "\nTessarin's insertion routine loaded.")
(princ)
