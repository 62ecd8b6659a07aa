// Checks the page script's modules: every name is declared or imported,
// nothing declared goes unused, and no two modules import each other,
// however far round.
import globals from 'globals';
import importPlugin from 'eslint-plugin-import';

export default [
  {
    files: ['script/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: {
        ...globals.browser,
        // The folder records, which the records script defines before the
        // viewer's code runs.
        dirs: 'readonly',
      },
    },
    plugins: { import: importPlugin },
    rules: {
      'no-undef': 'error',
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
      'import/no-cycle': ['error', { ignoreExternal: true }],
      'import/named': 'error',
      'import/no-unresolved': 'error',
    },
  },
];
