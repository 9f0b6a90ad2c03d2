// The command that the step control shows, lit in the text (class pw-step) and scrolled
// into view; set from the page (web/src/page/step_control.js) through the editor's
// markStep.
import {StateEffect, StateField} from '@codemirror/state';
import {Decoration, EditorView} from '@codemirror/view';

export const setStepMark = StateEffect.define();
const mark = Decoration.mark({class: 'pw-step'});

const field = StateField.define({
  create: () => Decoration.none,
  update(value, tr) {
    value = value.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(setStepMark)) continue;
      value = e.value && e.value.to > e.value.from ? Decoration.set([mark.range(e.value.from, e.value.to)])
        : Decoration.none;
    }
    return value;
  },
  provide: (field) => EditorView.decorations.from(field),
});

export const stepMark = [field, EditorView.baseTheme({
  '.pw-step': {backgroundColor: '#5a3a00', outline: '1px solid #ff9900', borderRadius: '2px'},
})];
