// The editor's dark theme: every kind of text at a contrast of at least 4.5:1 against the
// editor's background (tests/web/page_test.mjs measures it), dark scrollbars, and the
// classes of the language's tokens.
import {EditorView} from '@codemirror/view';

export const BACKGROUND = '#181818';

export const theme = EditorView.theme({
  '&': {height: '100%', color: '#e8e8e8', backgroundColor: BACKGROUND, colorScheme: 'dark',
        fontSize: '13px'},
  '.cm-scroller': {fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', lineHeight: '18px',
                   scrollbarColor: '#5a5a5a ' + BACKGROUND},
  '.cm-content': {caretColor: '#ffffff', padding: '4px 0'},
  '&.cm-focused': {outline: '1px solid #4a6'},
  '&.cm-focused .cm-cursor': {borderLeftColor: '#ffffff'},
  '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, ::selection':
    {backgroundColor: '#264f78'},
  '.cm-gutters': {backgroundColor: '#141414', color: '#9a9a9a', border: 'none'},
  '.cm-activeLine': {backgroundColor: '#ffffff0a'},
  '.cm-activeLineGutter': {backgroundColor: '#ffffff12', color: '#d0d0d0'},
  '.cm-placeholder': {color: '#9a9a9a'},
  '.cm-tooltip': {backgroundColor: '#262626', color: '#e8e8e8', border: '1px solid #555',
                  fontFamily: 'system-ui, sans-serif', fontSize: '13px', maxWidth: '28em'},
  '.cm-tooltip-lint': {backgroundColor: '#262626'},
  '.cm-diagnostic-error': {borderLeftColor: '#ff6b6b'},
  '.cm-lintRange-error': {backgroundImage: 'none', textDecoration: 'underline wavy #ff6b6b',
                          textUnderlineOffset: '3px'},
  '.cm-lintPoint-error::after': {borderBottomColor: '#ff6b6b'},
  '.cm-panels': {backgroundColor: '#202020', color: '#e8e8e8'},
  '.cm-searchMatch': {backgroundColor: '#6a5a1a'},
  '.cm-textfield, .cm-button': {backgroundColor: '#2a2a2a', color: '#e8e8e8', border: '1px solid #555'},
  // The language's tokens.
  '.pw-command': {color: '#6cb6ff'},
  '.pw-prefix': {color: '#d69cff'},
  '.pw-number': {color: '#ffc66d'},
  '.pw-separator': {color: '#b0b0b0'},
  '.pw-shell': {color: '#5fd38d', fontWeight: 'bold'},
  '.pw-refused': {color: '#ff8a8a', textDecoration: 'underline wavy #ff6b6b', textUnderlineOffset: '3px'},
  '.pw-unreached': {color: '#9a9a9a', fontStyle: 'italic'},
  // Hints, chips and the number handle.
  '.pw-hint code': {color: '#6cb6ff', fontWeight: 'bold', marginRight: '0.5em'},
  '.pw-hint .pw-why': {color: '#ff8a8a', display: 'block'},
  '.pw-hint .pw-facts': {color: '#c8c8c8', display: 'block'},
  '.pw-chip': {display: 'inline-block', width: '0.8em', height: '0.8em', margin: '0 1px 0 2px',
               border: '1px solid #bbb', borderRadius: '2px', verticalAlign: '-1px', cursor: 'pointer',
               padding: '0', boxSizing: 'border-box'},
  '.pw-handle': {display: 'inline-block', padding: '0 4px', margin: '0 2px', color: '#181818',
                 backgroundColor: '#ffc66d', borderRadius: '3px', cursor: 'ew-resize', touchAction: 'none',
                 userSelect: 'none', fontFamily: 'system-ui, sans-serif'},
  '.pw-palette': {display: 'grid', gridTemplateColumns: 'repeat(8, 2em)', gap: '3px', padding: '4px'},
  '.pw-palette button': {width: '2em', height: '2em', border: '1px solid #888', borderRadius: '3px',
                         cursor: 'pointer', color: 'transparent', fontSize: '0'},
  '.pw-palette button[aria-current="true"]': {outline: '2px solid #fff', outlineOffset: '1px'},
  '&.pw-dragging .cm-content': {cursor: 'ew-resize'},
}, {dark: true});
