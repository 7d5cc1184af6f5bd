;;; tessarin.lsp -- the routine inside AutoCAD that carries out Tessarin's insertions.
;;; SPDX-License-Identifier: GPL-3.0-or-later
;;;
;;; Tessarin hands a drawing over through AutoCAD's user variables and one command (see
;;; docs/host-protocol.md in Tessarin's sources): it sets USERS5 to the start marker, USERS1 to USERS4
;;; and USERR1 to USERR3 to the drawing and its block settings, and sends TessarinIn. This file
;;; defines that command and tessarininfo. TessarinIn answers in USERS5: running while it waits for
;;; the insertion point, done when it has finished, failed (with AutoCAD's message) after an error;
;;; tessarininfo answers done.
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

;; The system variables the routine changes while it works, and their values then.
;; No echo of the routine's own commands, and attributes take their default values.
(setq tessarin:working-values '(("CMDECHO" . 0) ("ATTREQ" . 0)))

(defun tessarin:save-variables (names)
  (mapcar '(lambda (name) (cons name (getvar name))) names)
)

(defun tessarin:restore-variables (saved)
  (foreach pair saved
    (if (/= (getvar (car pair)) (cdr pair))
      (setvar (car pair) (cdr pair))
    )
  )
)

;; A switch of the block settings: USERR1 to USERR3 hold 0.0 or 1.0 (AutoCAD keeps them as reals).
(defun tessarin:switch-on (name / value)
  (setq value (getvar name))
  (and value (/= (fix value) 0))
)

;; The colour number at the start of a colour entry ("7 White" gives 7, "42" gives 42); nothing for
;; text that names no colour number from 1 to 255.
(defun tessarin:colour-number (entry / number)
  (setq number (atoi entry))
  (if (and (>= number 1) (<= number 255))
    number
  )
)

;; The file name without folder and extension, for the block's name.
(defun tessarin:block-name (path)
  (vl-filename-base path)
)

;; Makes the target layer (with its colour when one is given) and makes it current.
(defun tessarin:make-layer (layer colour / number)
  (setq number (tessarin:colour-number colour))
  (if number
    (command "._-LAYER" "_Make" layer "_Color" (itoa number) layer "")
    (command "._-LAYER" "_Make" layer "")
  )
)

;; Inserts the drawing at a point the user picks: as a block (the drawing's own definition when the
;; block is not yet in the drawing), exploded when asked, or attached as an external reference.
(defun tessarin:insert (drawing scale explode xref / name)
  (setq name (tessarin:block-name drawing))
  (cond
    (xref
     (command "._-XREF" "_Attach" drawing pause scale "" 0)
    )
    (t
     ;; "name=path" takes the file as it is, whatever blanks or letters its path holds; a block already
     ;; defined in the drawing is inserted as it stands.
     (command "._-INSERT"
              (if (tblsearch "BLOCK" name) name (strcat name "=" drawing))
              pause scale "" 0
     )
     (if explode
       (command "._EXPLODE" (entlast) "")
     )
    )
  )
)

(defun c:TessarinIn (/ saved *error* lisp-command layer colour drawing scale)
  (setq saved (tessarin:save-variables
                (cons "CLAYER" (mapcar 'car tessarin:working-values))
              )
  )
  (defun *error* (message)
    (tessarin:restore-variables saved)
    (if (not (wcmatch (strcase message) "*CANCEL*,*QUIT*"))
      (progn
        ;; Tessarin tells the drafter, when this run was its own.
        (if (= (getvar tessarin:confirmation) tessarin:running-marker)
          (setvar tessarin:confirmation (strcat tessarin:failed-marker ": " message))
        )
        (princ (strcat "\nTessarinIn: " message))
      )
    )
    (princ)
  )
  (if (/= (getvar tessarin:confirmation) tessarin:start-marker)
    (princ "\nTessarinIn carries out insertions handed over by Tessarin: double-click a drawing there.")
    (progn
      (setvar tessarin:confirmation tessarin:running-marker)
      (foreach pair tessarin:working-values
        (setvar (car pair) (cdr pair))
      )
      (setq lisp-command (getvar tessarin:command)
            layer (getvar tessarin:layer)
            colour (getvar tessarin:colour)
            drawing (getvar tessarin:drawing)
      )
      (if (/= lisp-command "")
        ;; A drawing with a command runs it instead of being inserted.
        (eval (read lisp-command))
        (progn
          (setq scale 1.0)
          (if (and (tessarin:switch-on tessarin:dimscale) (> (getvar "DIMSCALE") 0.0))
            (setq scale (getvar "DIMSCALE"))
          )
          (if (/= layer "")
            (tessarin:make-layer layer colour)
          )
          (tessarin:insert drawing scale (tessarin:switch-on tessarin:explode)
                           (tessarin:switch-on tessarin:xref)
          )
        )
      )
      (tessarin:restore-variables saved)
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
  ;; Tells Tessarin that the routine answered.
  (setvar tessarin:confirmation tessarin:done-marker)
  (princ)
)

(princ "\nTessarin's insertion routine loaded.")
(princ)
