// The code page's byte of one character of the editor's text, or null when no key types
// it, and the palette's colours. The tables are made from the program's own at build time
// (tools/page_tables_module.cpp).
import {CODE_PAGE, PALETTE} from 'plotwhisk-tables';

export function codeOf(ch) {
  if (ch === '\t') return 9;  // the Tab key
  const code = CODE_PAGE.get(ch.codePointAt(0));
  return code === undefined ? null : code;
}

export {PALETTE};
